#pragma once
// The filters a graph holds: a source per opened file (streamed through the mixer's music
// stream, or decoded whole onto a channel of its own) with its one "Output" pin, and the
// audio renderer that Render connects a source to.
#include <memory>
#include <vector>

#include "platform/media/chunk_voice.h"
#include "platform/media/dshow.h"
#include "platform/media/music_stream.h"
#include "platform/win32/com_object.h"

namespace media {

class SourceFilter final : public ComObject<IBaseFilter> {
public:
    // Null when the file cannot be opened as a streamed or a whole sound.
    static SourceFilter* Open(const std::u16string& path, bool streamed);

    HRESULT FindPin(LPCWSTR id, IPin** pin) override;

    // 100-ns units.
    REFERENCE_TIME Duration() const { return duration_; }
    const std::shared_ptr<MusicClip>& Stream() const { return stream_; }
    ChunkVoice* Voice() const { return voice_.get(); }

private:
    SourceFilter() = default;

    std::shared_ptr<MusicClip> stream_;
    std::unique_ptr<ChunkVoice> voice_;
    REFERENCE_TIME duration_ = 0;
};

class OutputPin final : public ComObject<IPin> {
public:
    explicit OutputPin(SourceFilter* filter) : filter_(ComPtr<SourceFilter>::Share(filter)) {}
    SourceFilter* Filter() const { return filter_.Get(); }

private:
    ComPtr<SourceFilter> filter_;
};

class AudioRendererFilter final : public ComObject<IBaseFilter> {
public:
    AudioRendererFilter() = default;
    // A renderer has an input only.
    HRESULT FindPin(LPCWSTR id, IPin** pin) override;

    ComPtr<SourceFilter> input;
};

class FilterEnumerator final : public ComObject<IEnumFilters> {
public:
    explicit FilterEnumerator(std::vector<ComPtr<IBaseFilter>> filters) : filters_(std::move(filters)) {}

    HRESULT Next(ULONG count, IBaseFilter** filters, ULONG* fetched) override;
    HRESULT Skip(ULONG count) override;
    HRESULT Reset() override;

private:
    std::vector<ComPtr<IBaseFilter>> filters_;
    std::size_t at_ = 0;
};

}  // namespace media

/*
 * Opens a file as a SourceFilter, hands out Output pins for it, and walks a graph's filter list
 * for EnumFilters.
 */
#include "platform/media/graph_filters.h"

#include "platform/media/audio_device.h"
#include "platform/media/sound_file_decoding.h"
#include "platform/win32/text_encoding.h"

namespace media {

SourceFilter* SourceFilter::Open(const std::u16string& path, bool streamed)
{
    const std::string file = Utf16ToUtf8(path);
    auto* filter = new SourceFilter();
    if (streamed) {
        filter->stream_ = OpenMusicClip(file);
        // ClipDuration gives seconds, and multiplying by 1e7 turns them into 100-ns ticks.
        if (filter->stream_) filter->duration_ = static_cast<REFERENCE_TIME>(ClipDuration(*filter->stream_) * 1e7);
    } else if (std::optional<std::vector<std::uint8_t>> pcm = DecodeSoundFile(file)) {
        // This converts frames to ticks: a decode of 3 * kDeviceRate * kDeviceFrameBytes bytes
        // gives 30,000,000 ticks, or three seconds.
        filter->duration_ =
            static_cast<REFERENCE_TIME>(pcm->size() / kDeviceFrameBytes * 10'000'000ull / kDeviceRate);
        filter->voice_ = std::make_unique<ChunkVoice>(std::move(*pcm));
    }
    if (!filter->stream_ && !filter->voice_) {
        // A file that opens neither way releases the new filter and returns null.
        filter->Release();
        return nullptr;
    }
    return filter;
}

HRESULT SourceFilter::FindPin(LPCWSTR id, IPin** pin)
{
    if (!pin) return E_POINTER;
    *pin = nullptr;
    if (!id || std::u16string_view(id) != u"Output") return VFW_E_NOT_FOUND;
    *pin = new OutputPin(this);
    return S_OK;
}

HRESULT AudioRendererFilter::FindPin(LPCWSTR, IPin** pin)
{
    if (!pin) return E_POINTER;
    *pin = nullptr;
    return VFW_E_NOT_FOUND;
}

HRESULT FilterEnumerator::Next(ULONG count, IBaseFilter** filters, ULONG* fetched)
{
    if (!filters) return E_POINTER;
    ULONG n = 0;
    while (n < count && at_ < filters_.size()) {
        filters[n] = filters_[at_].Get();
        // Each filter handed out carries a reference for the caller.
        filters[n]->AddRef();
        ++n;
        ++at_;
    }
    if (fetched) *fetched = n;
    // S_FALSE means fewer than count filters were left to return.
    return n == count ? S_OK : S_FALSE;
}

HRESULT FilterEnumerator::Skip(ULONG count)
{
    // Skipping past the end stops at the end and gives S_FALSE.
    if (filters_.size() - at_ < count) {
        at_ = filters_.size();
        return S_FALSE;
    }
    at_ += count;
    return S_OK;
}

HRESULT FilterEnumerator::Reset()
{
    at_ = 0;
    return S_OK;
}

}  // namespace media

// DirectSound over the platform mixer: a buffer keeps its bytes in the wave format it was
// made with, as Lock hands them out; Unlock converts them to the mixer's format (resampling a
// long sound takes seconds, so it is done when the sound is loaded, not when it starts), the
// first Play after that takes the converted sound, and each Play runs it on a mixer channel.
#include <algorithm>
#include <memory>
#include <new>
#include <optional>
#include <vector>

#include "platform/media/audio_device.h"
#include "platform/media/audio_gain.h"
#include "platform/media/chunk_voice.h"
#include "platform/media/dsound.h"
#include "platform/media/pcm_convert.h"

namespace {

// Holds the caller's bytes in their own format in bytes_, a converted copy waiting in pcm_, and
// the mixer voice made from the last copy Play took. Volume, pan and the start position are kept
// here and pushed to the voice on Play or when they change.
class SoundBuffer final : public ComObject<IDirectSoundBuffer8> {
public:
    SoundBuffer(const WAVEFORMATEX& format, DWORD flags, std::vector<BYTE> bytes)
        : format_(format), flags_(flags), bytes_(std::move(bytes))
    {
    }

    HRESULT QueryInterface(REFGUID iid, void** object) override
    {
        if (!object) return E_POINTER;
        *object = nullptr;
        // Only IID_IDirectSoundBuffer8 is answered; any other id leaves *object null.
        if (!(iid == IID_IDirectSoundBuffer8)) return E_NOINTERFACE;
        AddRef();
        *object = static_cast<IDirectSoundBuffer8*>(this);
        return S_OK;
    }

    HRESULT GetStatus(DWORD* status) override
    {
        if (!status) return E_POINTER;
        *status = 0;
        // The looping bit is reported only while the voice plays; before the first Play there is
        // no voice, so the status is 0.
        if (voice_ && voice_->IsPlaying()) *status = DSBSTATUS_PLAYING | (voice_->IsLooping() ? DSBSTATUS_LOOPING : 0);
        return S_OK;
    }

    HRESULT Lock(DWORD offset, DWORD bytes, LPVOID* part1, DWORD* bytes1, LPVOID* part2, DWORD* bytes2,
                 DWORD flags) override
    {
        if (!part1 || !bytes1) return DSERR_INVALIDPARAM;
        const DWORD size = static_cast<DWORD>(bytes_.size());
        if (flags & DSBLOCK_ENTIREBUFFER) {
            offset = 0;
            bytes = size;
        }
        // A region may not be larger than the buffer or start at or past its end. For example,
        // with size 1000, offset 900 and bytes 300, part1 is at 900 for 100 bytes and part2 is at
        // 0 for 200.
        if (offset >= size || bytes == 0 || bytes > size) return DSERR_INVALIDPARAM;
        // A region past the end wraps to the start, as in a ring.
        const DWORD first = std::min(bytes, size - offset);
        *part1 = bytes_.data() + offset;
        *bytes1 = first;
        if (part2) *part2 = first < bytes ? bytes_.data() : nullptr;
        if (bytes2) *bytes2 = bytes - first;
        // The out values are written before this check, so a caller without part2 still gets part1
        // and bytes1 filled when its region wraps.
        if (!part2 && first < bytes) return DSERR_INVALIDPARAM;
        return S_OK;
    }

    HRESULT Unlock(LPVOID, DWORD, LPVOID, DWORD) override
    {
        // Every Unlock converts the whole buffer, whatever region was written, and replaces any
        // converted copy that Play has not yet taken.
        Convert();
        return S_OK;
    }

    HRESULT Play(DWORD, DWORD, DWORD flags) override
    {
        if (!converted_ && !voice_) Convert();  // never written: its silence
        if (converted_) {
            // A fresh conversion replaces the voice. If the conversion gave nothing, the old voice
            // is stopped and kept, and each later Play fails this way until an Unlock converts
            // successfully.
            if (voice_) voice_->Stop();
            if (!pcm_) return DSERR_BADFORMAT;
            voice_ = std::make_unique<media::ChunkVoice>(std::move(*pcm_));
            pcm_.reset();
            converted_ = false;
        }
        // Levels are applied on each Play, so SetVolume or SetPan calls made before the voice
        // existed take effect here.
        voice_->SetLevels(GainFromHundredthsDb(volume_), PanFromHundredthsDb(pan_));
        // position_ is in bytes of the buffer's own format and becomes a byte offset into the
        // converted sound. With nBlockAlign 4 at 22050 Hz, position 8820 is frame 2205, or 0.1 s,
        // so the voice starts kDeviceRate/10 device frames in.
        const std::uint64_t frames = position_ / format_.nBlockAlign;
        const std::uint64_t deviceFrames = frames * media::kDeviceRate / format_.nSamplesPerSec;
        if (!voice_->Play(deviceFrames * media::kDeviceFrameBytes, (flags & DSBPLAY_LOOPING) != 0)) return E_FAIL;
        return S_OK;
    }

    // Stop leaves position_ alone, so the next Play starts again from the last SetCurrentPosition
    // value.
    HRESULT Stop() override
    {
        if (voice_) voice_->Stop();
        return S_OK;
    }

    HRESULT SetCurrentPosition(DWORD position) override
    {
        // The position is only stored for the next Play; a voice that is already playing is not
        // moved.
        if (position >= bytes_.size()) return DSERR_INVALIDPARAM;
        position_ = position;
        return S_OK;
    }

    HRESULT SetVolume(LONG volume) override
    {
        // Only buffers made with DSBCAPS_CTRLVOLUME accept a volume, given in hundredths of a
        // decibel from -10000 to 0.
        if (!(flags_ & DSBCAPS_CTRLVOLUME)) return DSERR_CONTROLUNAVAIL;
        if (volume < DSBVOLUME_MIN || volume > DSBVOLUME_MAX) return DSERR_INVALIDPARAM;
        volume_ = volume;
        if (voice_) voice_->SetLevels(GainFromHundredthsDb(volume_), PanFromHundredthsDb(pan_));
        return S_OK;
    }

    HRESULT GetVolume(LONG* volume) override
    {
        if (!volume) return E_POINTER;
        *volume = volume_;
        return S_OK;
    }

    HRESULT SetPan(LONG pan) override
    {
        // Pan needs DSBCAPS_CTRLPAN, and it too is stored even without a voice.
        if (!(flags_ & DSBCAPS_CTRLPAN)) return DSERR_CONTROLUNAVAIL;
        if (pan < DSBPAN_LEFT || pan > DSBPAN_RIGHT) return DSERR_INVALIDPARAM;
        pan_ = pan;
        if (voice_) voice_->SetLevels(GainFromHundredthsDb(volume_), PanFromHundredthsDb(pan_));
        return S_OK;
    }

    HRESULT GetPan(LONG* pan) override
    {
        if (!pan) return E_POINTER;
        *pan = pan_;
        return S_OK;
    }

private:
    // Converts all of bytes_ and marks the result as waiting; pcm_ is empty when
    // ConvertToDevicePcm gives nothing.
    void Convert()
    {
        pcm_ = media::ConvertToDevicePcm(format_, bytes_);
        converted_ = true;
    }

    WAVEFORMATEX format_;
    DWORD flags_;
    std::vector<BYTE> bytes_;
    std::unique_ptr<media::ChunkVoice> voice_;
    // The bytes as last converted, waiting for the next Play (none when they cannot be).
    std::optional<std::vector<std::uint8_t>> pcm_;
    // Set by Convert, and cleared once Play takes pcm_ into a new voice.
    bool converted_ = false;
    DWORD position_ = 0;
    LONG volume_ = 0;
    LONG pan_ = 0;
};

// Creates buffers only; SetCooperativeLevel accepts any window and level and changes nothing.
class DirectSoundDevice final : public ComObject<IDirectSound8> {
public:
    HRESULT CreateSoundBuffer(const DSBUFFERDESC* desc, IDirectSoundBuffer** buffer, IUnknown* outer) override
    {
        if (!buffer) return DSERR_INVALIDPARAM;
        *buffer = nullptr;
        // Aggregation is refused, and the descriptor must be the full DSBUFFERDESC size and point
        // to a format.
        if (outer || !desc || desc->dwSize != sizeof(DSBUFFERDESC) || !desc->lpwfxFormat) return DSERR_INVALIDPARAM;
        const WAVEFORMATEX& format = *desc->lpwfxFormat;
        if (desc->dwBufferBytes < DSBSIZE_MIN || desc->dwBufferBytes > DSBSIZE_MAX) return DSERR_INVALIDPARAM;
        if (!media::IsPlayableWaveFormat(format) || !media::WithinUpsamplingBound(format.nSamplesPerSec))
            return DSERR_BADFORMAT;
        // What the bytes become in the mixer's format must stay within the bound too.
        const std::uint64_t frames = desc->dwBufferBytes / format.nBlockAlign;
        // For example, 44100 bytes of 16-bit mono (nBlockAlign 2) at 22050 Hz is 22050 frames, one
        // second, so it becomes kDeviceRate*kDeviceFrameBytes bytes after conversion.
        if (frames * media::kDeviceRate / format.nSamplesPerSec * media::kDeviceFrameBytes > media::kMaxConvertedBytes)
            return DSERR_OUTOFMEMORY;
        // Allocating up to DSBSIZE_MAX zeroed bytes can throw; that is turned into
        // DSERR_OUTOFMEMORY instead of leaving the call.
        try {
            *buffer = new SoundBuffer(format, desc->dwFlags, std::vector<BYTE>(desc->dwBufferBytes));
        } catch (const std::bad_alloc&) {
            return DSERR_OUTOFMEMORY;
        }
        return S_OK;
    }

    HRESULT SetCooperativeLevel(HWND, DWORD) override { return S_OK; }
};

}  // namespace

HRESULT DirectSoundCreate8(const GUID*, IDirectSound8** sound, IUnknown* outer)
{
    if (!sound) return DSERR_INVALIDPARAM;
    *sound = nullptr;
    if (outer) return DSERR_INVALIDPARAM;
    // The mixer is opened on each call; if that fails, the result is DSERR_NODRIVER and *sound
    // stays null.
    if (!media::OpenAudioDevice()) return DSERR_NODRIVER;
    *sound = new DirectSoundDevice();
    return S_OK;
}

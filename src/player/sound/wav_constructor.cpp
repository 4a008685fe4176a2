/*
 * Plays a sound object's WAV through a DirectSound buffer. Read and Save carry a file link before
 * the shared sound level. LoadWave finds the wave bytes in the current document's resource tables,
 * loading them from a module when none are cached. It measures them and copies them into a new
 * buffer on the player's device. Poll starts or stops that buffer by the time line; volume and
 * balance are set once, in Prepare.
 */
#include "player/sound/wav_constructor.h"

#include <algorithm>
#include <cstring>

#include "framework/archive/archive.h"
#include "platform/media/riff_wave.h"
#include "player/resources/doc_res_manager.h"
#include "player/resources/file_link_io.h"
#include "player/resources/module_resources.h"
#include "player/sound/sound_device.h"

DS_WAV_Constructor::DS_WAV_Constructor()
{
    category = 1;
    timing.flags |= 1;
}

bool DS_WAV_Constructor::Save(DS_IOF_Archive& ar)
{
    ar.WriteClassHeader(u"DS_WAV_Constructor", kVersion);
    WriteFileLink(ar, sound);
    return WriteSoundLevel(ar);
}

bool DS_WAV_Constructor::Read(DS_IOF_Archive& ar, std::uint32_t)
{
    ReadFileLink(ar, sound);
    return DS_Sound_Ctrl::Read(ar, ar.ReadClassHeader());
}

bool DS_WAV_Constructor::Prepare()
{
    // A buffer from an earlier Prepare is kept; when loading fails Prepare answers false, but the
    // timing flags are still set.
    if (!buffer) LoadWave();
    timing.flags |= kPreparedTimingFlags;
    if (!buffer) return false;
    buffer->SetVolume(BufferVolume(volume.value));
    buffer->SetPan(BufferPan(balance.value));
    return true;
}

bool DS_WAV_Constructor::LoadWave()
{
    DS_DocResManager* document = GetCurrentDocResManager();
    if (!document) return false;
    // operator[] makes an empty list for a key with no records; a module-backed sound then has its
    // record loaded and cached there for later loads.
    std::vector<ResourceFileRecord>& records = document->Tables().liveRecords[sound.Key()];
    if (records.empty() && !sound.IsNotDll()) {
        ResourceFileRecord record;
        record.moduleName = sound.path;
        record.resourceId = sound.ResourceId();
        LoadRecordFromModule(record);
        records.push_back(std::move(record));
    }
    // Only the first record is used.
    if (records.empty() || !records.front().HasData()) return false;
    const ResourceFileRecord& record = records.front();
    const std::optional<RiffWave> wave = ParseRiffWave({record.Data(), record.Size()});
    if (!wave) return false;
    // The length is measured before the device is checked, so it is known even when no sound can
    // play.
    SetMeasuredDuration(WaveDuration(wave->data.size(), wave->format.nAvgBytesPerSec));

    IDirectSound8* device = PlayerDirectSound();
    if (!device) return false;
    WAVEFORMATEX format = wave->format;
    DSBUFFERDESC desc{};
    desc.dwSize = sizeof desc;
    desc.dwFlags = DSBCAPS_CTRLPAN | DSBCAPS_CTRLVOLUME;
    desc.dwBufferBytes = static_cast<DWORD>(wave->data.size());
    desc.lpwfxFormat = &format;
    ComPtr<IDirectSoundBuffer> made;
    if (FAILED(device->CreateSoundBuffer(&desc, made.ReleaseAndGetAddressOf(), nullptr))) return false;
    // Cleared first, so a failed query leaves no buffer and Poll does nothing.
    buffer.Reset();
    if (FAILED(made->QueryInterface(IID_IDirectSoundBuffer8, reinterpret_cast<void**>(buffer.ReleaseAndGetAddressOf()))))
        return false;
    void* part = nullptr;
    DWORD bytes = 0;
    // A failed lock still returns true, with the buffer's contents not filled.
    if (SUCCEEDED(buffer->Lock(0, 0, &part, &bytes, nullptr, nullptr, DSBLOCK_ENTIREBUFFER))) {
        std::memcpy(part, wave->data.data(), std::min<std::size_t>(bytes, wave->data.size()));
        buffer->Unlock(part, bytes, nullptr, 0);
    }
    return true;
}

void DS_WAV_Constructor::Stop()
{
    if (buffer) buffer->Stop();
}

void DS_WAV_Constructor::Poll(float)
{
    if (!buffer) return;
    DWORD status = 0;
    buffer->GetStatus(&status);
    // A stopped buffer restarts from its beginning while the time line is on, looping only for
    // continuous timing.
    if (!(status & DSBSTATUS_PLAYING)) {
        if (TimeLineIs(ZQI_Timing::kOn)) {
            buffer->SetCurrentPosition(0);
            buffer->Play(0, 0, timing.Type() == ZQI_SmartTiming::kContinuous ? DSBPLAY_LOOPING : 0);
        }
    } else if (TimeLineIs(ZQI_Timing::kOff) && (status & DSBSTATUS_LOOPING)) {
        buffer->Stop();
    }
}

std::unique_ptr<DS_Sound_Ctrl> DS_WAV_Constructor::Clone() const { return std::make_unique<DS_WAV_Constructor>(*this); }

LONG DS_WAV_Constructor::BufferVolume(std::uint32_t v)
{
    // 100 gives 0, 50 gives -2500 and 0 gives -5000.
    return static_cast<LONG>(std::clamp<std::int64_t>(static_cast<std::int64_t>(v) * 50 - 5000, DSBVOLUME_MIN, DSBVOLUME_MAX));
}

LONG DS_WAV_Constructor::BufferPan(std::uint32_t b)
{
    // 50 is the centre, at 0; 0 gives -5000 and 100 gives 5000.
    return static_cast<LONG>(std::clamp<std::int64_t>(static_cast<std::int64_t>(b) * 100 - 5000, DSBPAN_LEFT, DSBPAN_RIGHT));
}

std::int64_t DS_WAV_Constructor::WaveDuration(std::uint64_t bytes, std::uint32_t bytesPerSecond)
{
    // A zero rate gives zero. Otherwise, 5 bytes at 3 per second are 166.7 hundredths, and (1,000
    // + 3) / 6 = 167.
    if (bytesPerSecond == 0) return 0;
    // floor(x + 0.5) of x = bytes x 100 / rate, exactly, in integers.
    return static_cast<std::int64_t>((bytes * 200 + bytesPerSecond) / (2ull * bytesPerSecond));
}

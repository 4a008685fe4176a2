/*
 * Exercises the sound buffer interface: which wave formats and sizes a buffer can be made for,
 * whether a filled buffer plays once or loops, and how volume, pan, locking and positioning are
 * checked. SetUp creates a fresh device for each test. Create builds a buffer description around
 * its own copy of the format, creates the buffer and queries the version-8 interface into out,
 * which stays null when creation fails. Pcm derives block alignment and byte rate from channels,
 * rate and bits.
 */
#include "platform/media/dsound.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstring>
#include <thread>

namespace {

using namespace std::chrono_literals;

// Block align is channels times bytes per sample; for 16-bit stereo that is 2 x 16 / 8 = 4, and
// the byte rate at 44100 Hz is 176400.
WAVEFORMATEX Pcm(WORD channels, DWORD rate, WORD bits)
{
    WAVEFORMATEX f{};
    f.wFormatTag = WAVE_FORMAT_PCM;
    f.nChannels = channels;
    f.nSamplesPerSec = rate;
    f.nBlockAlign = static_cast<WORD>(channels * bits / 8);
    f.nAvgBytesPerSec = rate * f.nBlockAlign;
    f.wBitsPerSample = bits;
    return f;
}

class DirectSoundTest : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_EQ(DirectSoundCreate8(nullptr, device.ReleaseAndGetAddressOf(), nullptr), S_OK); }

    HRESULT Create(WAVEFORMATEX format, DWORD bytes, ComPtr<IDirectSoundBuffer8>& out,
                   DWORD flags = DSBCAPS_CTRLPAN | DSBCAPS_CTRLVOLUME)
    {
        DSBUFFERDESC desc{};
        desc.dwSize = sizeof desc;
        desc.dwFlags = flags;
        desc.dwBufferBytes = bytes;
        // format is a by-value copy, so the description points at storage that lives until Create
        // returns.
        desc.lpwfxFormat = &format;
        ComPtr<IDirectSoundBuffer> buffer;
        const HRESULT hr = device->CreateSoundBuffer(&desc, buffer.ReleaseAndGetAddressOf(), nullptr);
        if (SUCCEEDED(hr)) {
            // A created buffer must also answer for the version-8 interface; this check does not
            // change the result returned.
            EXPECT_EQ(buffer->QueryInterface(IID_IDirectSoundBuffer8, reinterpret_cast<void**>(out.ReleaseAndGetAddressOf())),
                      S_OK);
        }
        return hr;
    }

    ComPtr<IDirectSound8> device;
};

TEST_F(DirectSoundTest, BuffersAreMadeOnlyForFormatsTheMixerPlays)
{
    WAVEFORMATEX floats = Pcm(2, 48000, 32);
    floats.wFormatTag = WAVE_FORMAT_IEEE_FLOAT;
    WAVEFORMATEX badAlign = Pcm(2, 44100, 16);
    badAlign.nBlockAlign = 3;
    WAVEFORMATEX adpcm = Pcm(1, 22050, 16);
    adpcm.wFormatTag = 2;
    struct Case {
        const char* what;
        WAVEFORMATEX format;
        DWORD bytes;
        HRESULT expected;
    };
    // The six-byte-block cases use 4002 bytes, a whole number of blocks, so they fail on the
    // format and not the size. Since 2757 passes and 2756 fails, the stretch limit of 16 puts the
    // mixer's rate between 44097 and 44112.
    const Case cases[] = {
        {"16-bit stereo", Pcm(2, 44100, 16), 4000, S_OK},
        {"8-bit mono", Pcm(1, 8000, 8), 4000, S_OK},
        {"float stereo", floats, 4000, S_OK},
        {"three channels", Pcm(3, 44100, 16), 4002, DSERR_BADFORMAT},
        {"no channels", Pcm(0, 44100, 16), 4000, DSERR_BADFORMAT},
        {"24-bit", Pcm(2, 44100, 24), 4002, DSERR_BADFORMAT},
        {"rate 0", Pcm(1, 0, 16), 4000, DSERR_BADFORMAT},
        {"rate above 200 kHz", Pcm(1, 200001, 16), 4000, DSERR_BADFORMAT},
        {"block size off", badAlign, 4000, DSERR_BADFORMAT},
        {"compressed", adpcm, 4000, DSERR_BADFORMAT},
        {"3 bytes", Pcm(1, 8000, 8), 3, DSERR_INVALIDPARAM},
        {"past the largest size", Pcm(1, 8000, 8), DSBSIZE_MAX + 1, DSERR_INVALIDPARAM},
        // 256 MB at 2757 Hz would be 16 times larger at the mixer's rate.
        {"converts past the bound", Pcm(1, 2757, 8), DSBSIZE_MAX, DSERR_OUTOFMEMORY},
        // A rate the mixer's would be more than 16 times: refused however short the sound.
        {"lowest rate stretched 16 times", Pcm(1, 2757, 8), 4000, S_OK},
        {"rate stretched more than 16 times", Pcm(1, 2756, 8), 4000, DSERR_BADFORMAT},
        {"rate 100", Pcm(1, 100, 16), 4000, DSERR_BADFORMAT},
    };
    // Each case starts from an empty pointer, so the second check finds a buffer only when Create
    // succeeded.
    for (const Case& c : cases) {
        ComPtr<IDirectSoundBuffer8> buffer;
        EXPECT_EQ(Create(c.format, c.bytes, buffer), c.expected) << c.what;
        EXPECT_EQ(buffer.Get() != nullptr, SUCCEEDED(c.expected)) << c.what;
    }
}

TEST_F(DirectSoundTest, AFilledBufferPlaysOnceOrLoopsUntilStopped)
{
    ComPtr<IDirectSoundBuffer8> buffer;
    // 2205 samples of 2 bytes at 22050 Hz make 4410 bytes, a tenth of a second.
    ASSERT_EQ(Create(Pcm(1, 22050, 16), 2205 * 2, buffer), S_OK);  // 0.1 s
    void* part1 = nullptr;
    DWORD bytes1 = 0;
    // DSBLOCK_ENTIREBUFFER ignores the offset and size passed and locks the whole buffer.
    ASSERT_EQ(buffer->Lock(0, 0, &part1, &bytes1, nullptr, nullptr, DSBLOCK_ENTIREBUFFER), S_OK);
    EXPECT_EQ(bytes1, 4410u);
    std::memset(part1, 0x40, bytes1);
    buffer->Unlock(part1, bytes1, nullptr, 0);

    DWORD status = 99;
    buffer->GetStatus(&status);
    EXPECT_EQ(status, 0u);
    ASSERT_EQ(buffer->Play(0, 0, DSBPLAY_LOOPING), S_OK);
    buffer->GetStatus(&status);
    EXPECT_EQ(status, DSBSTATUS_PLAYING | DSBSTATUS_LOOPING);
    // 300 ms is three lengths of the buffer, so a non-looping play would already have stopped.
    std::this_thread::sleep_for(300ms);
    buffer->GetStatus(&status);
    EXPECT_EQ(status, DSBSTATUS_PLAYING | DSBSTATUS_LOOPING) << "a loop outlasts its length";
    buffer->Stop();
    buffer->GetStatus(&status);
    EXPECT_EQ(status, 0u);

    // Rewinds after Stop so the one-shot plays its full length.
    buffer->SetCurrentPosition(0);
    ASSERT_EQ(buffer->Play(0, 0, 0), S_OK);
    buffer->GetStatus(&status);
    EXPECT_EQ(status, DSBSTATUS_PLAYING);
    // Polls every 10 ms for up to 5 s rather than waiting a fixed time, so a slow mixer does not
    // fail the test.
    for (auto until = std::chrono::steady_clock::now() + 5s; status != 0 && std::chrono::steady_clock::now() < until;) {
        std::this_thread::sleep_for(10ms);
        buffer->GetStatus(&status);
    }
    EXPECT_EQ(status, 0u) << "a one-shot sound ends by itself";
}

TEST_F(DirectSoundTest, VolumeAndPanNeedTheirControlsAndKeepTheirRanges)
{
    ComPtr<IDirectSoundBuffer8> plain;
    // Flags 0 leaves out the volume and pan controls.
    ASSERT_EQ(Create(Pcm(1, 8000, 8), 800, plain, 0), S_OK);
    EXPECT_EQ(plain->SetVolume(-2500), DSERR_CONTROLUNAVAIL);
    EXPECT_EQ(plain->SetPan(0), DSERR_CONTROLUNAVAIL);
    ComPtr<IDirectSoundBuffer8> buffer;
    ASSERT_EQ(Create(Pcm(1, 8000, 8), 800, buffer), S_OK);
    EXPECT_EQ(buffer->SetVolume(-2500), S_OK);
    // Volume runs from -10000 to 0 and pan from -10000 to 10000; a value one past either end is
    // refused and leaves the stored value unchanged, as the reads below show.
    EXPECT_EQ(buffer->SetVolume(-10001), DSERR_INVALIDPARAM);
    EXPECT_EQ(buffer->SetPan(-5000), S_OK);
    EXPECT_EQ(buffer->SetPan(10001), DSERR_INVALIDPARAM);
    LONG volume = 0;
    LONG pan = 0;
    buffer->GetVolume(&volume);
    buffer->GetPan(&pan);
    EXPECT_EQ(volume, -2500);
    EXPECT_EQ(pan, -5000);
    void* part1 = nullptr;
    DWORD bytes1 = 0;
    void* part2 = nullptr;
    DWORD bytes2 = 0;
    // On an 800-byte buffer, bytes 600 to 799 come back in part1 and bytes 0 to 199 in part2.
    ASSERT_EQ(buffer->Lock(600, 400, &part1, &bytes1, &part2, &bytes2, 0), S_OK);
    EXPECT_EQ(bytes1, 200u);
    EXPECT_EQ(bytes2, 200u) << "a region past the end wraps to the start";
    // Offsets must lie below the buffer size; 800 is one past the last byte for both Lock and
    // SetCurrentPosition.
    EXPECT_EQ(buffer->Lock(800, 1, &part1, &bytes1, nullptr, nullptr, 0), DSERR_INVALIDPARAM);
    EXPECT_EQ(buffer->SetCurrentPosition(800), DSERR_INVALIDPARAM);
}

}  // namespace

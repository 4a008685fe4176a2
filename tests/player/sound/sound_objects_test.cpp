// Sound objects prepared and polled on the silent audio driver.
#include <gtest/gtest.h>

#include <filesystem>

#include "platform/media/audio_gain.h"
#include "player/player_readers.h"
#include "player/resources/doc_res_manager.h"
#include "player/sound/mp3_constructor.h"
#include "player/sound/sound_device.h"
#include "player/sound/wav_constructor.h"
#include "player/timing/random_time_line.h"
#include "sound_test_support.h"

namespace {

using wave_fixtures::MakeSilentMp3;
using wave_fixtures::MakeWave;

// Takes the render object the description creates and hands it back typed as a DS_Sound, so
// callers can reach Control() and Update. The EXPECT records a failed cast, and release() moves
// ownership from the base pointer to the returned one so the object is owned exactly once.
std::unique_ptr<DS_Sound> Build(DS_Sound_Ctrl& description)
{
    std::unique_ptr<DS_ABObj> object = description.CreateRenderObject();
    auto* sound = dynamic_cast<DS_Sound*>(object.get());
    EXPECT_NE(sound, nullptr);
    object.release();
    return std::unique_ptr<DS_Sound>(sound);
}

// Forces the state of the object's current timing entry, letting a test switch a sound on or off
// without running its time line.
void SetState(DS_Sound_Ctrl& ctrl, int state) { ctrl.timing.Current()->state = state; }

// Stored volume and balance run from 0 to 100; the expected levels are in hundredths of a decibel.
// The cases fit straight lines: MP3 volume rises 40 per step to 0 at 100, WAV volume 50 per step;
// balance is 0 at 50, so 100 gives 4000 for MP3 and 5000 for WAV.
TEST(SoundLevels, VolumeAndBalanceBecomeGraphAndBufferLevelsAndGains)
{
    struct Case {
        std::uint32_t value;
        long mp3Volume;
        long mp3Balance;
        long wavVolume;
        long wavPan;
    };
    const Case cases[] = {
        {0, -4000, -4000, -5000, -5000},
        {50, -2000, 0, -2500, 0},
        {100, 0, 4000, 0, 5000},
        // Stored values past 100 stay within what the graph and the buffer accept.
        {250, 0, 10000, 0, 10000},
    };
    // The trace names the stored value, so a failing row can be told from the others.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.value);
        EXPECT_EQ(DS_MP3_Constructor::GraphVolume(c.value), c.mp3Volume);
        EXPECT_EQ(DS_MP3_Constructor::GraphBalance(c.value), c.mp3Balance);
        EXPECT_EQ(DS_WAV_Constructor::BufferVolume(c.value), c.wavVolume);
        EXPECT_EQ(DS_WAV_Constructor::BufferPan(c.value), c.wavPan);
    }
    // As gains: volume 50 is a tenth for MP3 and 10^-1.25 for WAV; MP3 balance 0 leaves a
    // hundredth on the right, 100 a hundredth on the left; WAV balance 0 leaves 10^-2.5.
    EXPECT_NEAR(GainFromHundredthsDb(DS_MP3_Constructor::GraphVolume(50)), 0.1f, 1e-6f);
    // -2500 hundredths is -25 dB, and 10^(-25/20) = 10^-1.25 ≈ 0.0562341.
    EXPECT_NEAR(GainFromHundredthsDb(DS_WAV_Constructor::BufferVolume(50)), 0.0562341f, 1e-6f);
    // Balance 0 gives -4000, which cuts the right channel by 40 dB, a gain of 0.01.
    EXPECT_NEAR(PanFromHundredthsDb(DS_MP3_Constructor::GraphBalance(0)).right, 0.01f, 1e-6f);
    EXPECT_NEAR(PanFromHundredthsDb(DS_MP3_Constructor::GraphBalance(100)).left, 0.01f, 1e-6f);
    // Balance 0 gives -5000 for WAV, which is 50 dB down, 10^-2.5 ≈ 0.00316228.
    EXPECT_NEAR(PanFromHundredthsDb(DS_WAV_Constructor::BufferPan(0)).right, 0.00316228f, 1e-7f);
}

TEST(SoundLevels, WaveDurationIsRoundedHundredthsIn64Bits)
{
    // Duration is size times 100 over the byte rate: 1,411,200 × 100 / 176,400 = 800, eight
    // seconds.
    EXPECT_EQ(DS_WAV_Constructor::WaveDuration(1'411'200, 176'400), 800);
    EXPECT_EQ(DS_WAV_Constructor::WaveDuration(882, 176'400), 1);   // 0.5 hundredths rounds up
    EXPECT_EQ(DS_WAV_Constructor::WaveDuration(881, 176'400), 0);
    // 100 times the size no longer fits 32 bits.
    EXPECT_EQ(DS_WAV_Constructor::WaveDuration(50'000'000, 1), 5'000'000'000);
    // A byte rate of zero yields 0 rather than a division by zero.
    EXPECT_EQ(DS_WAV_Constructor::WaveDuration(10, 0), 0);
}

// The temporary folder is where MP3 bytes are written so the graph can open them by path.
class Mp3Objects : public ::testing::Test {
protected:
    // Descriptions make their time lines by class name.
    void SetUp() override { RegisterPlayerReaders(); }

    TempFolderForPlayer temp;
};

// At the 83.7 s given for 3204 frames, duration comes out as 8300, so preparing keeps whole
// seconds only. The clone carries the measurement, and the description keeps 0.
TEST_F(Mp3Objects, PreparingMeasuresWholeSecondsAndTheObjectIsASound)
{
    DS_MP3_Constructor description;
    const auto mp3 = MakeSilentMp3(3204);  // 83.7 s
    description.sound.SetPath(u"C:\\music\\long.mp3");
    description.sound.SetData(mp3.data(), static_cast<std::uint32_t>(mp3.size()));
    auto sound = Build(description);
    DS_Sound_Ctrl& ctrl = sound->Control();
    EXPECT_NE(&ctrl, &description) << "the object plays a clone";
    EXPECT_EQ(ctrl.duration, 8300);
    EXPECT_FLOAT_EQ(ctrl.timing.onSeconds, 83.0f);
    EXPECT_FLOAT_EQ(ctrl.timing.fadeInSeconds, 0.0f);
    EXPECT_FLOAT_EQ(ctrl.timing.fadeOutSeconds, 0.0f);
    EXPECT_EQ(sound->GetKind(), 1);
    EXPECT_EQ(description.duration, 0);

    auto& prepared = static_cast<DS_MP3_Constructor&>(ctrl);
    // Preparing builds the graph but leaves it stopped until the first Update.
    ASSERT_TRUE(prepared.graph.control);
    OAFilterState state = -1;
    prepared.graph.control->GetState(0, &state);
    EXPECT_EQ(state, State_Stopped) << "prepared, not playing";

    ZQI_RandomTimeLine line;
    // The prepared length is written into the time line as fixed on-ranges of 8300 with no fades.
    EXPECT_FALSE(ctrl.ApplyToTimeLine(line, 0));
    EXPECT_EQ(line.ranges.onMin.value, 8300u);
    EXPECT_EQ(line.ranges.onMax.value, 8300u);
    EXPECT_EQ(line.ranges.fadeIn.value, 0u);
    EXPECT_EQ(line.ranges.fadeOut.value, 0u);
}

// Volume 50 becomes -2000 and balance 100 becomes 4000 on the graph. Once the timing entry is off,
// Update stops the graph and keeps it stopped on later frames.
TEST_F(Mp3Objects, PollPlaysWithItsLevelsWhileTheTimeLineIsOnAndStopsWhenOff)
{
    DS_MP3_Constructor description;
    const auto mp3 = MakeSilentMp3(40);
    description.sound.SetPath(u"a.mp3");
    description.sound.SetData(mp3.data(), static_cast<std::uint32_t>(mp3.size()));
    description.volume.Assign(50);
    description.balance.Assign(100);
    auto sound = Build(description);
    auto& ctrl = static_cast<DS_MP3_Constructor&>(sound->Control());
    // The timing of a fresh clone starts on, so the first Update runs the graph.
    sound->Update(0.0f);
    OAFilterState state = -1;
    ctrl.graph.control->GetState(0, &state);
    EXPECT_EQ(state, State_Running);
    long volume = 0;
    long balance = 0;
    ctrl.graph.audio->get_Volume(&volume);
    ctrl.graph.audio->get_Balance(&balance);
    EXPECT_EQ(volume, -2000);
    EXPECT_EQ(balance, 4000);

    SetState(ctrl, ZQI_Timing::kOff);
    sound->Update(0.1f);
    ctrl.graph.control->GetState(0, &state);
    EXPECT_EQ(state, State_Stopped);
    sound->Update(0.2f);
    ctrl.graph.control->GetState(0, &state);
    EXPECT_EQ(state, State_Stopped) << "not started while off";
}

// Two descriptions holding equal bytes end up with one temporary file. The file is removed only
// when the second object goes, so it outlives the first.
TEST_F(Mp3Objects, EqualBytesShareOneFileThatOutlivesTheFirstObject)
{
    const auto mp3 = MakeSilentMp3(4);
    auto make = [&] {
        DS_MP3_Constructor description;
        description.sound.SetPath(u"C:\\fx\\same.mp3");
        description.sound.SetData(mp3.data(), static_cast<std::uint32_t>(mp3.size()));
        return Build(description);
    };
    auto first = make();
    auto second = make();
    const zqi_string path = static_cast<DS_MP3_Constructor&>(first->Control()).tempPath;
    EXPECT_EQ(static_cast<DS_MP3_Constructor&>(second->Control()).tempPath, path);
    ASSERT_FALSE(path.empty());
    first.reset();
    EXPECT_TRUE(std::filesystem::exists(Utf16ToUtf8(path)));
    second.reset();
    EXPECT_FALSE(std::filesystem::exists(Utf16ToUtf8(path)));
}

// A path already inside the temporary folder is played in place, and the file is left on disk
// after the object is destroyed. Forty frames measure as 100, one whole second.
TEST_F(Mp3Objects, AStoredPathInTheTemporaryFolderIsPlayedThereAndKept)
{
    const auto file = temp.Folder() / "kept.mp3";
    wave_fixtures::WriteFile(file, MakeSilentMp3(40));
    {
        DS_MP3_Constructor description;
        description.sound.SetPath(Utf8ToUtf16(file.string()));
        auto sound = Build(description);
        EXPECT_EQ(static_cast<DS_MP3_Constructor&>(sound->Control()).tempPath, Utf8ToUtf16(file.string()));
        EXPECT_EQ(sound->Control().duration, 100);
    }
    EXPECT_TRUE(std::filesystem::exists(file));
}

// Bytes that do not decode give duration 0, and Update then leaves the graph stopped rather than
// failing.
TEST_F(Mp3Objects, UndecodableBytesLeaveASilentObject)
{
    DS_MP3_Constructor description;
    const std::vector<std::uint8_t> junk(300, 0xFF);
    description.sound.SetPath(u"bad.mp3");
    description.sound.SetData(junk.data(), static_cast<std::uint32_t>(junk.size()));
    auto sound = Build(description);
    EXPECT_EQ(sound->Control().duration, 0);
    sound->Update(0.0f);
    OAFilterState state = -1;
    static_cast<DS_MP3_Constructor&>(sound->Control()).graph.control->GetState(0, &state);
    EXPECT_EQ(state, State_Stopped);
}

// Each test gets a DirectSound device and a document installed for the thread. TearDown clears
// both, so no later test sees this fixture's document after it is destroyed.
class WavObjects : public ::testing::Test {
protected:
    void SetUp() override
    {
        RegisterPlayerReaders();
        ComPtr<IDirectSound8> device;
        ASSERT_EQ(DirectSoundCreate8(nullptr, device.ReleaseAndGetAddressOf(), nullptr), S_OK);
        SetPlayerDirectSound(device.Get());
        SetThreadDocResManager(&document);
    }
    void TearDown() override
    {
        SetThreadDocResManager(nullptr);
        SetPlayerDirectSound(nullptr);
    }

    // A WAV object whose link names bytes kept by the document.
    DS_WAV_Constructor Described(const std::vector<std::uint8_t>& bytes)
    {
        // The record is filed in the document under the link's key, which is how loading the wave
        // finds its bytes.
        DS_WAV_Constructor description;
        description.sound = DS_FileLink3(u"C:\\fx\\ping.wav", 77);
        ResourceFileRecord record;
        record.SetPath(u"C:\\fx\\ping.wav");
        record.SetData(bytes.data(), static_cast<std::uint32_t>(bytes.size()));
        document.Tables().liveRecords[description.sound.Key()] = {record};
        return description;
    }

    // Reads the buffer's DSBSTATUS flags; 0 means stopped.
    static DWORD Status(DS_Sound& sound)
    {
        DWORD status = 0;
        static_cast<DS_WAV_Constructor&>(sound.Control()).buffer->GetStatus(&status);
        return status;
    }

    DS_DocResManager document;
};

TEST_F(WavObjects, ADurationIsMeasuredFromTheDataAndTheByteRate)
{
    // 352,800 stereo frames of 16-bit samples make 1,411,200 bytes at 176,400 bytes a second, so
    // 800 hundredths. Volume 50 maps to -2500 on the buffer.
    DS_WAV_Constructor description = Described(MakeWave(44100, 2, 352800, false));  // 1,411,200 bytes
    description.volume.Assign(50);
    auto sound = Build(description);
    auto& ctrl = static_cast<DS_WAV_Constructor&>(sound->Control());
    EXPECT_EQ(ctrl.duration, 800);
    EXPECT_FLOAT_EQ(ctrl.timing.onSeconds, 8.0f);
    ASSERT_TRUE(ctrl.buffer);
    LONG volume = 0;
    ctrl.buffer->GetVolume(&volume);
    EXPECT_EQ(volume, -2500);
    EXPECT_EQ(ctrl.timing.flags & DS_WAV_Constructor::kPreparedTimingFlags, DS_WAV_Constructor::kPreparedTimingFlags);
    EXPECT_EQ(Status(*sound), 0u) << "prepared, not playing";
}

TEST_F(WavObjects, AContinuousSoundLoopsAndStopsWhenTheTimeLineGoesOff)
{
    // With the default timing the sound loops while on, and Update stops the buffer once the entry
    // turns off.
    DS_WAV_Constructor description = Described(MakeWave(8000, 1, 800));
    auto sound = Build(description);
    sound->Update(0.0f);
    EXPECT_EQ(Status(*sound), DSBSTATUS_PLAYING | DSBSTATUS_LOOPING);
    SetState(sound->Control(), ZQI_Timing::kOff);
    sound->Update(0.1f);
    EXPECT_EQ(Status(*sound), 0u);
}

TEST_F(WavObjects, OtherTimeLinesPlayOnceToTheEndEvenWhenTurnedOff)
{
    DS_WAV_Constructor description = Described(MakeWave(8000, 1, 800));
    // Switching the timing to random and notifying the change makes the clone play once without
    // looping; turning it off does not cut it short.
    description.timing.value = ZQI_SmartTiming::kRandom;
    description.timing.NotifyChanged(nullptr);
    auto sound = Build(description);
    SetState(sound->Control(), ZQI_Timing::kOn);
    sound->Update(0.0f);
    EXPECT_EQ(Status(*sound), DSBSTATUS_PLAYING);
    SetState(sound->Control(), ZQI_Timing::kOff);
    sound->Update(0.1f);
    EXPECT_EQ(Status(*sound), DSBSTATUS_PLAYING);
}

TEST_F(WavObjects, DisablingStopsAtOnceAndNothingPlaysUntilEnabled)
{
    DS_WAV_Constructor description = Described(MakeWave(8000, 1, 800));
    auto sound = Build(description);
    sound->Update(0.0f);
    EXPECT_EQ(Status(*sound), DSBSTATUS_PLAYING | DSBSTATUS_LOOPING);
    // SetEnabled(false) stops the buffer at once but leaves the base's enabled flag untouched.
    // Updates play nothing until SetEnabled(true) is followed by another Update.
    sound->SetEnabled(false);
    EXPECT_EQ(Status(*sound), 0u);
    EXPECT_TRUE(sound->enabled) << "the base's flag is left alone";
    sound->Update(0.1f);
    EXPECT_EQ(Status(*sound), 0u);
    sound->SetEnabled(true);
    sound->Update(0.2f);
    EXPECT_EQ(Status(*sound), DSBSTATUS_PLAYING | DSBSTATUS_LOOPING);
}

TEST_F(WavObjects, AMalformedOrMissingWaveLeavesNoBuffer)
{
    // The bytes patched sit at standard WAV header offsets: 40 is the data chunk size, 28 to 31
    // the byte rate, and 20 the format tag.
    auto broken = MakeWave(8000, 1, 100);
    broken[40] = 0xFF;  // data size past the end
    auto noRate = MakeWave(8000, 1, 100);
    noRate[28] = noRate[29] = noRate[30] = noRate[31] = 0;
    auto adpcm = MakeWave(8000, 1, 100);
    adpcm[20] = 2;  // a format the mixer does not play: measured, but no buffer
    for (const auto* bytes : {&broken, &noRate, &adpcm}) {
        DS_WAV_Constructor description = Described(*bytes);
        auto sound = Build(description);
        auto& ctrl = static_cast<DS_WAV_Constructor&>(sound->Control());
        EXPECT_FALSE(ctrl.buffer);
        // Even with no buffer, the prepared timing flags are set, and Update and SetEnabled must
        // still run on the object.
        EXPECT_EQ(ctrl.timing.flags & DS_WAV_Constructor::kPreparedTimingFlags, DS_WAV_Constructor::kPreparedTimingFlags);
        sound->Update(0.0f);
        sound->SetEnabled(false);
    }
    // A link with no record in the document makes LoadWave fail, and the built object measures 0.
    DS_WAV_Constructor unknown;
    unknown.sound = DS_FileLink3(u"C:\\fx\\none.wav", 5);
    EXPECT_FALSE(unknown.LoadWave());
    EXPECT_EQ(Build(unknown)->Control().duration, 0);
}

}  // namespace

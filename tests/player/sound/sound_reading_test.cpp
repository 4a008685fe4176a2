// Sound objects read from their stored records, written back, and cut at every byte.
#include <gtest/gtest.h>

#include "framework/archive/byte_writer.h"
#include "player/player_readers.h"
#include "player/sound/mp3_constructor.h"
#include "player/sound/wav_constructor.h"
#include "player/timing/random_time_line.h"
#include "player/timing/timing_fixtures.h"

namespace {

// The description level of a default description: name, depth, GUID, continuous time line.
Bytes DescriptionLevel()
{
    // Saves a default description with only its name set, so these bytes follow whatever a default
    // description writes.
    DS_ABObj_Constructor plain;
    plain.name = u"sound";
    return SaveToBytes(plain);
}

// Sound control level: stored name, version, volume, balance, then the old timing block, which
// only the older-version tests pass, then the description level. It defaults to empty, so
// version-3 records carry no old block.
Bytes SoundLevel(std::uint32_t version, std::uint32_t volume, std::uint32_t balance, Bytes oldTiming = {})
{
    return Cat({WStr("DS_Sound_Ctrl"), Le32(version), Le32(volume), Le32(balance), oldTiming, DescriptionLevel()});
}

// Le32(3) is the embedded data size that comes right before the three data bytes; the last test
// overwrites it in place.
Bytes Mp3Record(const Bytes& sound)
{
    return Cat({WStr("DS_MP3_Constructor"), Le32(1), Le32(3), {1, 2, 3},
                WStr("C:\\snd\\a.mp3"), sound});
}

// Le32(1234) is what reads back as sound.id.
Bytes WavRecord(const Bytes& sound)
{
    return Cat({WStr("DS_WAV_Constructor"), Le32(1), WStr("C:\\snd\\b.wav"), Le32(1234), Le32(0), sound});
}

// Reads one object picked by the stored name at the front; which concrete type comes back depends
// on the registered readers.
std::unique_ptr<DS_IOF_Item> ReadRecord(const Bytes& bytes)
{
    ArchiveReader reader(bytes.data(), bytes.size());
    return reader.Archive().ReadObjectByName<DS_IOF_Item>();
}

class SoundReading : public ::testing::Test {
protected:
    // Runs before every test, so ReadObjectByName can map the stored names to types.
    void SetUp() override { RegisterPlayerReaders(); }
};

TEST_F(SoundReading, CurrentRecordsReadAndSaveTheSameBytes)
{
    const Bytes mp3 = Mp3Record(SoundLevel(3, 50, 100));
    auto item = ReadRecord(mp3);
    auto* sound = dynamic_cast<DS_MP3_Constructor*>(item.get());
    ASSERT_NE(sound, nullptr);
    EXPECT_EQ(sound->volume.value, 50u);
    EXPECT_EQ(sound->balance.value, 100u);
    EXPECT_EQ(sound->sound.Path(), u"C:\\snd\\a.mp3");
    ASSERT_EQ(sound->sound.Size(), 3u);
    EXPECT_EQ(sound->sound.Data()[2], 3);
    EXPECT_EQ(sound->name, u"sound");
    // Saving what was read must give back the input byte for byte, so every level is written in
    // the order it was read.
    EXPECT_EQ(SaveToBytes(*sound), mp3);

    const Bytes wav = WavRecord(SoundLevel(3, 20, 0));
    item = ReadRecord(wav);
    auto* wave = dynamic_cast<DS_WAV_Constructor*>(item.get());
    ASSERT_NE(wave, nullptr);
    EXPECT_EQ(wave->sound.path, u"C:\\snd\\b.wav");
    EXPECT_EQ(wave->sound.id, 1234);
    EXPECT_EQ(wave->volume.value, 20u);
    EXPECT_EQ(wave->balance.value, 0u);
    EXPECT_EQ(wave->category, 1);
    EXPECT_EQ(wave->timing.flags, 0) << "the stored timing block replaces the flags";
    // A default WAV has flags 1, so the zero above must come from the stored timing block.
    EXPECT_EQ(DS_WAV_Constructor().timing.flags, 1);
}

TEST_F(SoundReading, OlderControlsTurnTheirTimingIntoATimeLine)
{
    // Version 2 with old type 1 and off times of 2 and 5 seconds.
    auto item = ReadRecord(Mp3Record(SoundLevel(2, 100, 50, Cat({Le32(1), Le32(2), Le32(5)}))));
    auto& random = dynamic_cast<DS_MP3_Constructor&>(*item);
    EXPECT_EQ(random.timing.Type(), ZQI_SmartTiming::kRandom);
    auto* line = dynamic_cast<ZQI_RandomTimeLine*>(random.timing.Current());
    ASSERT_NE(line, nullptr);
    // Old off times are in seconds and become hundredths: 2 s reads as 200 and 5 s as 500.
    EXPECT_EQ(line->offMin().value, 200u);
    EXPECT_EQ(line->offMax().value, 500u);
    // The new time line is also kept as the random kind's entry, so switching away and back finds
    // the same one.
    EXPECT_EQ(random.timing.perType[ZQI_SmartTiming::kRandom].Get(), line);

    // Version 1 with old type 0 gives the continuous kind, whatever the two off times hold.
    item = ReadRecord(WavRecord(SoundLevel(1, 100, 50, Cat({Le32(0), Le32(9), Le32(9)}))));
    auto& continuous = dynamic_cast<DS_WAV_Constructor&>(*item);
    EXPECT_EQ(continuous.timing.Type(), ZQI_SmartTiming::kContinuous);
    EXPECT_NE(dynamic_cast<ZQI_ContinuesTimeLine*>(continuous.timing.Current()), nullptr);

    // Off times past 32 bits in hundredths keep the longest phase, not a wrapped short one.
    item = ReadRecord(Mp3Record(SoundLevel(2, 100, 50, Cat({Le32(1), Le32(50000000), Le32(0xFFFFFFFFu)}))));
    // 50 000 000 s is 5 000 000 000 hundredths and 0xFFFFFFFF s is larger still; both exceed 32
    // bits, so both clamp to 0xFFFFFFFF.
    line = dynamic_cast<ZQI_RandomTimeLine*>(dynamic_cast<DS_MP3_Constructor&>(*item).timing.Current());
    ASSERT_NE(line, nullptr);
    EXPECT_EQ(line->offMin().value, 0xFFFFFFFFu);
    EXPECT_EQ(line->offMax().value, 0xFFFFFFFFu);

    // Old type 4 lies outside the four kinds, so the read throws.
    EXPECT_THROW(ReadRecord(Mp3Record(SoundLevel(2, 100, 50, Cat({Le32(4), Le32(2), Le32(5)})))), DS_Error);
}

TEST_F(SoundReading, EveryCutOfARecordFails)
{
    // One record for each read path: current MP3, older MP3 carrying the old timing block, and
    // current WAV.
    const Bytes records[] = {
        Mp3Record(SoundLevel(3, 50, 50)),
        Mp3Record(SoundLevel(2, 50, 50, Cat({Le32(1), Le32(2), Le32(5)}))),
        WavRecord(SoundLevel(3, 50, 50)),
    };
    // Each record must fail when read from any shorter prefix of its bytes.
    for (const Bytes& record : records)
        timingfix::ExpectEveryCutFails(record, [](DS_IOF_Archive& ar) { ar.ReadObjectByName<DS_IOF_Item>(); });
}

TEST_F(SoundReading, AnEmbeddedSizeBeyondTheBytesLeftFailsBeforeAllocating)
{
    Bytes record = Mp3Record(SoundLevel(3, 50, 50));
    // Offset of the embedded size: the stored name's bytes plus the 4 bytes of the value before
    // it.
    const std::size_t sizeAt = WStr("DS_MP3_Constructor").size() + 4;
    // Size 4 takes one byte of the path as data, so the later fields no longer parse; the two
    // large sizes exceed the bytes left and must throw before any buffer is allocated.
    for (std::uint32_t size : {4u, 0x7FFFFFFFu, 0xFFFFFFFFu}) {
        const Bytes le = Le32(size);
        std::copy(le.begin(), le.end(), record.begin() + static_cast<std::ptrdiff_t>(sizeAt));
        EXPECT_THROW(ReadRecord(record), DS_Error) << size;
    }
}

}  // namespace

// Sound files decoded whole: what an MP3 can decode to is bounded by the frame headers its
// bytes hold, not by the length its headers claim.
#include "platform/media/sound_file_decoding.h"

#include <gtest/gtest.h>

#include "platform/media/audio_device.h"
#include "platform/media/pcm_convert.h"
#include "platform/media/wave_fixtures.h"
#include "test_support/unique_temp_folder.h"

namespace {

using Bytes = std::vector<std::uint8_t>;

TEST(SoundFileDecoding, Mp3BoundCountsEveryFrameHeaderAtItsOwnRate)
{
    const std::uint64_t slack = 4096 * 4;  // the converter's tail, in stereo 16-bit frames
    struct Case {
        const char* name;
        Bytes bytes;
        std::uint64_t frames;  // at 44.1 kHz, each header rounded up
    };
    const Case cases[] = {
        {"no bytes", {}, 0},
        {"MPEG-1 layer III at 44.1 kHz", {0xFF, 0xFB, 0x90, 0x04}, 1152},
        {"MPEG-2.5 layer III at 8 kHz: 576 samples stretched", {0xFF, 0xE3, 0x18, 0x00}, 3176},
        {"MPEG-2 layer II at 16 kHz", {0xFF, 0xF5, 0x18, 0x00}, 3176},
        {"MPEG-1 layer I at 48 kHz", {0xFF, 0xFF, 0x14, 0x00}, 353},
        {"two headers overlapping a bad one", {0xFF, 0xFF, 0xFB, 0x90, 0x04, 0xFF, 0xFB, 0x90, 0x00}, 2 * 1152},
        {"reserved version", {0xFF, 0xEB, 0x90, 0x00}, 0},
        {"reserved layer", {0xFF, 0xF9, 0x90, 0x00}, 0},
        {"bad bitrate", {0xFF, 0xFB, 0xF0, 0x00}, 0},
        {"reserved rate", {0xFF, 0xFB, 0x9C, 0x00}, 0},
        {"a header cut short", {0x00, 0xFF, 0xFB, 0x90}, 0},
    };
    for (const Case& c : cases) EXPECT_EQ(media::Mp3DecodedBytesBound(c.bytes), c.frames * 4 + slack) << c.name;
}

// A file whose first frame is a length header claiming one frame, followed by more silent
// frames than the bound allows: refused before it is decoded. The same frames without the
// surplus decode, to no more than their bound.
TEST(SoundFileDecoding, AnMp3ThatUnderstatesItsLengthStaysWithinTheBound)
{
    if (!media::OpenAudioDevice()) GTEST_SKIP() << "no mixer";
    UniqueTempFolder folder;
    const Bytes silent = wave_fixtures::MakeSilentMp3(400);
    wave_fixtures::WriteFile(folder / "short.mp3", silent);
    const auto pcm = media::DecodeSoundFile((folder / "short.mp3").string());
    ASSERT_TRUE(pcm);
    EXPECT_GT(pcm->size(), 0u);
    EXPECT_LE(pcm->size(), media::Mp3DecodedBytesBound(silent));

    // 256 MiB is 58 254 frames of 1152 samples; the first frame says the file holds one.
    Bytes lying = wave_fixtures::MakeSilentMp3(58300);
    const std::uint8_t xing[] = {'X', 'i', 'n', 'g', 0, 0, 0, 1, 0, 0, 0, 1};
    std::copy(std::begin(xing), std::end(xing), lying.begin() + 4 + 32);
    EXPECT_GT(media::Mp3DecodedBytesBound(lying), media::kMaxConvertedBytes);
    wave_fixtures::WriteFile(folder / "lying.mp3", lying);
    EXPECT_FALSE(media::DecodeSoundFile((folder / "lying.mp3").string()));
}

}  // namespace

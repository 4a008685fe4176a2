/*
 * Checks ParseRiffWave on wave bytes built in memory. It covers the format fields reported, the
 * data span returned, the chunks skipped, the headers refused and every truncation of a valid
 * file.
 */
#include "platform/media/riff_wave.h"

#include <gtest/gtest.h>

#include "platform/media/wave_fixtures.h"

namespace {

using wave_fixtures::MakeWave;
using wave_fixtures::PutLe;
using wave_fixtures::PutTag;

TEST(RiffWave, ReadsFormatAndDataWhateverTheFormatChunkSize)
{
    // An 18-byte format chunk carries a cbSize field, which MakeWave writes as zero; a 16-byte
    // chunk has none.
    for (std::uint32_t fmtBytes : {16u, 18u}) {
        const auto bytes = MakeWave(22050, 2, 100, true, fmtBytes);
        const auto wave = ParseRiffWave(bytes);
        ASSERT_TRUE(wave) << fmtBytes;
        EXPECT_EQ(wave->format.wFormatTag, WAVE_FORMAT_PCM);
        EXPECT_EQ(wave->format.nChannels, 2);
        EXPECT_EQ(wave->format.nSamplesPerSec, 22050u);
        // 22050 frames a second, each of 4 stereo bytes, make 88200 bytes a second.
        EXPECT_EQ(wave->format.nAvgBytesPerSec, 88200u);
        EXPECT_EQ(wave->format.nBlockAlign, 4);
        EXPECT_EQ(wave->format.wBitsPerSample, 16);
        // A 16-byte format has no extra size: the field stays 0, not the next chunk's bytes.
        EXPECT_EQ(wave->format.cbSize, 0);
        EXPECT_EQ(wave->data.size(), 400u);
        // The data is a view into the input, not a copy, and it ends at the input's last byte: 100
        // frames of 4 bytes are the final 400.
        EXPECT_EQ(wave->data.data(), bytes.data() + bytes.size() - 400);
    }
}

TEST(RiffWave, SkipsOtherChunksAndTheirPadBytes)
{
    std::vector<std::uint8_t> bytes;
    PutTag(bytes, "RIFF");
    // The RIFF size is left at 0 here and patched once the total length is known.
    PutLe(bytes, 0, 4);
    PutTag(bytes, "WAVE");
    PutTag(bytes, "LIST");
    PutLe(bytes, 3, 4);
    bytes.insert(bytes.end(), {'a', 'b', 'c', 0});  // odd size, one pad byte
    const auto plain = MakeWave(8000, 1, 4);
    // Skipping the plain file's 12-byte RIFF header appends only its format and data chunks after
    // the LIST chunk.
    bytes.insert(bytes.end(), plain.begin() + 12, plain.end());
    const std::uint32_t riff = static_cast<std::uint32_t>(bytes.size() - 8);
    for (int i = 0; i < 4; ++i) bytes[4 + i] = static_cast<std::uint8_t>(riff >> (8 * i));
    const auto wave = ParseRiffWave(bytes);
    ASSERT_TRUE(wave);
    EXPECT_EQ(wave->format.nSamplesPerSec, 8000u);
    // 4 mono 16-bit frames make 8 bytes.
    EXPECT_EQ(wave->data.size(), 8u);
}

TEST(RiffWave, RefusesMalformedFiles)
{
    const auto good = MakeWave(8000, 1, 10);
    struct Case {
        const char* what;
        std::vector<std::uint8_t> bytes;
    };
    // The size check keeps the optimiser from warning of a write past an empty copy.
    auto with = [&](std::size_t at, std::uint32_t v) {
        auto b = good;
        if (b.size() < at + 4) return b;
        for (int i = 0; i < 4; ++i) b[at + i] = static_cast<std::uint8_t>(v >> (8 * i));
        return b;
    };
    auto tag = [&](std::size_t at, const char* t) {
        auto b = good;
        if (b.size() < at + 4) return b;
        std::copy(t, t + 4, b.begin() + static_cast<std::ptrdiff_t>(at));
        return b;
    };
    // The offsets follow MakeWave's 16-byte layout: 4 is the RIFF size, 12 the format tag, 16 its
    // size, 28 the byte rate, 36 the data tag and 40 the data size. 10 mono frames hold 20 data
    // bytes, so 21 overruns.
    const Case cases[] = {
        {"empty", {}},
        {"not RIFF", tag(0, "RIFX")},
        {"not WAVE", tag(8, "AVI ")},
        {"RIFF size below its form type", with(4, 3)},
        {"format chunk of 14 bytes", with(16, 14)},
        {"byte rate 0", with(28, 0)},
        {"data size past the end", with(40, 21)},
        {"data size of 4 GB", with(40, 0xFFFFFFFFu)},
        {"format size past the end", with(16, 0xFFFFFFF0u)},
        {"no data chunk", tag(36, "junk")},
        {"no format chunk", tag(12, "junk")},
    };
    for (const Case& c : cases) {
        EXPECT_FALSE(ParseRiffWave(c.bytes)) << c.what;
    }
}

TEST(RiffWave, ARiffSizeBeyondTheBytesIsTakenAsTheBytes)
{
    auto bytes = MakeWave(8000, 1, 10);
    // A RIFF size of 0xFFFFFFFF is clamped to the bytes present, and the 20 data bytes of 10 mono
    // frames are still found.
    for (int i = 0; i < 4; ++i) bytes[4 + i] = 0xFF;
    const auto wave = ParseRiffWave(bytes);
    ASSERT_TRUE(wave);
    EXPECT_EQ(wave->data.size(), 20u);
}

TEST(RiffWave, EveryCutOfAFileFailsCleanlyOrKeepsWithinIt)
{
    const auto whole = MakeWave(8000, 2, 6, true, 18);
    // Every proper prefix must be refused, including one that ends inside the data chunk; such a
    // file is not shortened to what is left.
    for (std::size_t cut = 0; cut < whole.size(); ++cut) {
        // An exactly sized copy, so a read past the cut shows under the address sanitizer.
        const std::vector<std::uint8_t> bytes(whole.begin(), whole.begin() + static_cast<std::ptrdiff_t>(cut));
        EXPECT_FALSE(ParseRiffWave(bytes)) << "cut at " << cut;
    }
    EXPECT_TRUE(ParseRiffWave(whole));
}

}  // namespace

#pragma once
// Sound files written by the tests themselves: RIFF WAVE files of a sine tone, and MP3 files
// of silent MPEG-1 layer III frames (44.1 kHz, 128 kbit/s, 1152 samples each).
#include <cmath>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace wave_fixtures {

inline void PutLe(std::vector<std::uint8_t>& out, std::uint32_t v, int bytes)
{
    for (int i = 0; i < bytes; ++i) out.push_back(static_cast<std::uint8_t>(v >> (8 * i)));
}

// Byte by byte: a range insert of the four letters trips a false overflow warning of the
// optimiser at -O3.
inline void PutTag(std::vector<std::uint8_t>& out, const char* tag)
{
    for (int i = 0; i < 4; ++i) out.push_back(static_cast<std::uint8_t>(tag[i]));
}

// A "fmt " chunk of fmtBytes (16 or 18) and a "data" chunk of 16-bit samples of a 440 Hz
// tone (or silence), channels interleaved; byteRate 0 means the consistent one.
inline std::vector<std::uint8_t> MakeWave(std::uint32_t rate, std::uint16_t channels, std::uint32_t frames,
                                          bool tone = true, std::uint32_t fmtBytes = 16, std::uint32_t byteRate = 0)
{
    const std::uint16_t block = static_cast<std::uint16_t>(channels * 2);
    std::vector<std::uint8_t> data;
    for (std::uint32_t i = 0; i < frames; ++i) {
        const double s = tone ? std::sin(2.0 * 3.14159265358979 * 440.0 * i / rate) : 0.0;
        for (std::uint16_t c = 0; c < channels; ++c)
            PutLe(data, static_cast<std::uint16_t>(static_cast<std::int16_t>(s * 12000.0)), 2);
    }
    std::vector<std::uint8_t> out;
    PutTag(out, "RIFF");
    PutLe(out, 4 + 8 + fmtBytes + 8 + static_cast<std::uint32_t>(data.size()), 4);
    PutTag(out, "WAVE");
    PutTag(out, "fmt ");
    PutLe(out, fmtBytes, 4);
    PutLe(out, 1, 2);
    PutLe(out, channels, 2);
    PutLe(out, rate, 4);
    PutLe(out, byteRate ? byteRate : rate * block, 4);
    PutLe(out, block, 2);
    PutLe(out, 16, 2);
    for (std::uint32_t i = 16; i < fmtBytes; ++i) out.push_back(0);
    PutTag(out, "data");
    PutLe(out, static_cast<std::uint32_t>(data.size()), 4);
    out.insert(out.end(), data.begin(), data.end());
    return out;
}

// frames silent frames: 83.7 s is 3204 of them.
inline std::vector<std::uint8_t> MakeSilentMp3(std::uint32_t frames)
{
    std::vector<std::uint8_t> out;
    for (std::uint32_t i = 0; i < frames; ++i) {
        const std::uint8_t header[4] = {0xFF, 0xFB, 0x90, 0x04};
        out.insert(out.end(), header, header + 4);
        out.resize(out.size() + 413, 0);  // side information and main data all zero: silence
    }
    return out;
}

inline void WriteFile(const std::filesystem::path& path, const std::vector<std::uint8_t>& bytes)
{
    std::ofstream out(path, std::ios::binary);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

}  // namespace wave_fixtures

/*
 * Runs the built player headless for five frames with capture into a folder and its stderr sent to
 * a file. The test expects exit code 0, no message at all, and exactly five PNG files. Each file's
 * IHDR width and height must equal the client size that FitClientToScreen computes for 1280 × 720
 * on this screen.
 */
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "platform/win32/win_user.h"
#include "player/app/window_size.h"
#include "test_support/unique_temp_folder.h"

namespace {

// Zero in both fields means the file was not a PNG.
struct PngSize {
    unsigned width = 0, height = 0;
};

// Reads the IHDR width and height, which follow the 8-byte signature, the chunk length and the
// "IHDR" type. A short file leaves the zeroed header, so the check fails and yields zero.
PngSize ReadPngSize(const std::filesystem::path& path)
{
    unsigned char header[24] = {};
    std::ifstream(path, std::ios::binary).read(reinterpret_cast<char*>(header), sizeof header);
    // be32 reads four big-endian bytes. For example, 00 00 05 00 gives 1280.
    auto be32 = [&](int at) {
        return (unsigned(header[at]) << 24) | (unsigned(header[at + 1]) << 16) | (unsigned(header[at + 2]) << 8) |
               unsigned(header[at + 3]);
    };
    if (header[1] != 'P' || header[2] != 'N' || header[3] != 'G') return {};
    return {be32(16), be32(20)};
}

TEST(MorvelinBinary, HeadlessRunWritesTheRequestedFramesAndExitsZero)
{
    const UniqueTempFolder folder("morvelin_binary");
    const auto dir = folder / "frames";
    const auto said = folder / "stderr.txt";
    const std::string command = "MORVELIN_HEADLESS=1 MORVELIN_FRAMES=5 MORVELIN_CAPTURE='" +
                                dir.string() + "' '" MORVELIN_BINARY_DIR "/src/morvelin' 2>'" + said.string() + "'";
    const int status = std::system(command.c_str());
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0);
    // The embedded show is sound: it starts without a message.
    std::ifstream in(said);
    const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    EXPECT_EQ(text, "");

    // The expected size comes from the same fitting function, so the check holds on any screen
    // size.
    const SIZE client = FitClientToScreen(1280, 720, GetSystemMetrics(SM_CXFULLSCREEN), GetSystemMetrics(SM_CYFULLSCREEN));
    int frames = 0;
    for (const auto& entry : std::filesystem::directory_iterator(dir)) {
        ++frames;
        const PngSize size = ReadPngSize(entry.path());
        EXPECT_EQ(size.width, unsigned(client.cx)) << entry.path();
        EXPECT_EQ(size.height, unsigned(client.cy)) << entry.path();
    }
    // Exactly five files are expected: MORVELIN_FRAMES=5 must produce one PNG per frame.
    EXPECT_EQ(frames, 5);
}

}  // namespace

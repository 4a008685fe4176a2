// The embedded show is the same bytes for the same sources: written again by the tool, in
// another folder, at another time of day and zone, it matches the show the build embedded.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "test_support/unique_temp_folder.h"

namespace {

using Bytes = std::vector<char>;

Bytes ReadAll(const std::filesystem::path& path)
{
    std::ifstream in(path, std::ios::binary);
    return Bytes(std::istreambuf_iterator<char>(in), {});
}

TEST(DemoShowBytes, WritingTheShowAgainGivesTheSameBytes)
{
    const Bytes built = ReadAll(MORVELIN_BINARY_DIR "/resources/pictures/demo_show.kvt");
    ASSERT_FALSE(built.empty());
    const UniqueTempFolder folder("demo_show_bytes");
    const auto again = folder / "again.kvt";
    const std::string command = "cd '" + folder.Path().string() +
                                "' && TZ=Pacific/Chatham ASAN_OPTIONS=detect_leaks=0 MORVELIN_HEADLESS=1 '" MORVELIN_BINARY_DIR
                                "/tools/morvelin_demo_show' '" +
                                again.string() + "' >/dev/null 2>&1";
    const int status = std::system(command.c_str());
    ASSERT_TRUE(WIFEXITED(status));
    ASSERT_EQ(WEXITSTATUS(status), 0);
    const Bytes written = ReadAll(again);
    ASSERT_EQ(written.size(), built.size());
    std::size_t first = 0;
    while (first < built.size() && built[first] == written[first]) ++first;
    EXPECT_EQ(first, built.size()) << "the bytes first differ at offset " << first;
}

}  // namespace

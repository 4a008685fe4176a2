/*
 * Checks the built player's sound from two sides. The first test runs the binary headless with
 * SDL's disk audio driver, then checks that the captured output holds loud samples and that its
 * private TMPDIR is empty after exit. The second test loads the demo show in this process over a
 * DirectSound device and builds its slides. It then counts the wave constructors among the slides'
 * non-visual objects, expecting two, each with a buffer and the same duration.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "platform/media/dsound.h"
#include "player/slides/offscreen_build.h"
#include "player/slides/project_loading.h"
#include "player/sound/sound_device.h"
#include "player/sound/wav_constructor.h"
#include "scene/scene_readers.h"
#include "test_support/unique_temp_folder.h"

namespace {

TEST(DemoMusicBinary, TheEmbeddedShowsMusicReachesTheAudioOutputAndItsFileGoesAtExit)
{
    const UniqueTempFolder folder("morvelin_music");
    const auto output = folder / "out.raw";
    const auto temp = folder / "tmp";
    // The temporary folder is created empty and given to the player as TMPDIR, so the last check
    // sees only what the run left behind.
    std::filesystem::create_directory(temp);
    // SDL's disk driver writes what the mixer plays (16-bit stereo) to a file, in real time.
    const std::string command = "MORVELIN_HEADLESS=1 MORVELIN_FRAMES=30 SDL_AUDIODRIVER=disk SDL_DISKAUDIOFILE='" +
                                output.string() + "' TMPDIR='" + temp.string() + "' '" MORVELIN_BINARY_DIR
                                "/src/morvelin' > /dev/null 2>&1";
    // system returns a wait status, which must be decoded with WIFEXITED and WEXITSTATUS before
    // comparing the exit code.
    const int status = std::system(command.c_str());
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0);

    std::ifstream in(output, std::ios::binary);
    std::vector<char> raw((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    // 4096 bytes is 1024 frames of 16-bit stereo.
    ASSERT_GE(raw.size(), 4096u) << "the mixer wrote next to nothing";
    int loudest = 0;
    // Samples are little-endian pairs. Stopping at i + 1 skips an odd trailing byte; for example,
    // bytes 0x18, 0xFC give 0xFC18 = -1000, which counts as 1000.
    for (std::size_t i = 0; i + 1 < raw.size(); i += 2) {
        const auto sample = static_cast<std::int16_t>(static_cast<std::uint8_t>(raw[i]) |
                                                      (static_cast<std::uint8_t>(raw[i + 1]) << 8));
        loudest = std::max(loudest, std::abs(static_cast<int>(sample)));
    }
    EXPECT_GT(loudest, 1000) << "the output is silence";
    EXPECT_TRUE(std::filesystem::is_empty(temp)) << "the music's temporary file is left behind";
}

TEST(DemoShowSound, TheShowsChimesFindTheirWaveBytesInTheDocument)
{
    RegisterSceneReaders();
    ComPtr<IDirectSound8> device;
    ASSERT_EQ(DirectSoundCreate8(nullptr, device.ReleaseAndGetAddressOf(), nullptr), S_OK);
    // The device is set before loading and cleared only after the inner block has destroyed the
    // project, so the project never outlives it.
    SetPlayerDirectSound(device.Get());
    {
        LoadedProject project = LoadProjectFile(MORVELIN_BINARY_DIR u"/resources/pictures/demo_show.kvt");
        ASSERT_EQ(project.show->playlist.size(), 1u);
        EXPECT_FLOAT_EQ(project.show->playlist[0]->VolumeFactor(), 0.8f);
        // The build helper is kept alive across BuildSlides, which needs it.
        const OffscreenBuild build(*project.resources);
        project.show->BuildSlides();
        int chimes = 0;
        for (auto& slide : project.show->slides) {
            for (auto& object : slide->nonVisualObjects) {
                // Only the wave constructors count, and other non-visual objects are skipped.
                auto* wave = dynamic_cast<DS_WAV_Constructor*>(object->Description());
                if (!wave) continue;
                ++chimes;
                EXPECT_TRUE(wave->buffer) << "no buffer for " << wave->sound.id;
                EXPECT_EQ(wave->duration, 100);
            }
        }
        EXPECT_EQ(chimes, 2);
    }
    SetPlayerDirectSound(nullptr);
}

}  // namespace

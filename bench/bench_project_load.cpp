// Loading a 50 MB project file (one slide, a playlist of fifty 1 MB embedded tracks) against
// reading the same file's bytes into memory. The ratio is what the archive, the checks and the
// objects add to the file read itself.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <memory>
#include <vector>

#include <unistd.h>

#include "framework/archive/archive.h"
#include "framework/archive/byte_writer.h"
#include "player/player_readers.h"
#include "player/resources/doc_res_manager.h"
#include "player/slides/compositor_root_layer.h"
#include "player/slides/project_loading.h"

namespace {

constexpr int kTracks = 50;
constexpr std::uint32_t kTrackBytes = 1u << 20;

// The file lives in the temporary folder for the program's run and is removed at its end.
struct TempProject {
    std::filesystem::path path;
    ~TempProject()
    {
        std::error_code ignored;
        std::filesystem::remove(path, ignored);
    }
};

const std::filesystem::path& ProjectFile()
{
    static const TempProject project{[] {
        RegisterPlayerReaders();
        DS_SlideShow_Light show;
        auto slide = std::make_unique<DS_SlideContainer>();
        slide->compositor = std::make_unique<CompositorRootLayer>(std::make_unique<DS_2D_Light>());
        show.slides.emplace_back(slide.release());
        std::vector<std::uint8_t> music(kTrackBytes);
        for (std::size_t i = 0; i < music.size(); ++i) music[i] = static_cast<std::uint8_t>(i * 31);
        for (int i = 0; i < kTracks; ++i) {
            auto entry = std::make_unique<DS_AudioFile>();
            entry->name = u"track";
            entry->file.SetPath(u"c:\\music\\track.mp3");
            entry->file.SetData(music.data(), kTrackBytes);
            show.playlist.emplace_back(entry.release());
        }
        DS_DocResManager resources;
        DS_IOF_Archive ar(std::make_unique<DS_IOF_ByteWriter>());
        ar.WriteWString(u"KVT v 5.0.0");
        ar.WriteDword(1);
        show.Save(ar);
        resources.Save(ar);
        const auto& bytes = static_cast<DS_IOF_ByteWriter&>(ar.Stream()).Bytes();
        auto file = std::filesystem::temp_directory_path() /
                    ("morvelin_bench_project_" + std::to_string(::getpid()) + ".kvt");
        std::ofstream(file, std::ios::binary)
            .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
        return file;
    }()};
    return project.path;
}

void SetBytes(benchmark::State& state)
{
    state.SetBytesProcessed(state.iterations() * static_cast<std::int64_t>(std::filesystem::file_size(ProjectFile())));
}

void BM_ReadFileBytes(benchmark::State& state)
{
    // One read into a buffer of the file's size, made once: the bare cost of getting the bytes.
    std::vector<char> bytes(std::filesystem::file_size(ProjectFile()));
    for (auto _ : state) {
        std::ifstream(ProjectFile(), std::ios::binary).read(bytes.data(), static_cast<std::streamsize>(bytes.size()));
        benchmark::DoNotOptimize(bytes.data());
    }
    SetBytes(state);
}
BENCHMARK(BM_ReadFileBytes)->Unit(benchmark::kMillisecond);

void BM_LoadProjectFile(benchmark::State& state)
{
    for (auto _ : state) {
        LoadedProject project = LoadProjectFile(ProjectFile().u16string());
        benchmark::DoNotOptimize(project.show.get());
    }
    SetBytes(state);
}
BENCHMARK(BM_LoadProjectFile)->Unit(benchmark::kMillisecond);

}  // namespace

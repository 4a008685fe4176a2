#pragma once
// The player binary of the build tree run headless in a child process, and the one-slide
// project over the default background that benchmarks set beside the demo show.
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include "demo_show_file.h"
#include "player/player_readers.h"
#include "player/resources/doc_res_manager.h"
#include "player/slides/compositor_root_layer.h"
#include "player/slides/project_writing.h"
#include "player/slides/slide_show.h"

inline std::vector<std::uint8_t> PlainProjectBytes()
{
    RegisterPlayerReaders();
    DS_SlideShow_Light show;
    auto slide = std::make_unique<DS_SlideContainer>();
    slide->compositor = std::make_unique<CompositorRootLayer>(std::make_unique<DS_2D_Light>());
    show.slides.emplace_back(slide.release());
    DS_DocResManager resources;
    return SaveProjectBytes(show, resources);
}

// The plain project as a file in the temporary folder, for the program's run.
struct PlainProjectFile {
    std::filesystem::path path;
    PlainProjectFile()
    {
        const std::vector<std::uint8_t> bytes = PlainProjectBytes();
        path = std::filesystem::temp_directory_path() / ("morvelin_bench_plain_" + std::to_string(getpid()) + ".kvt");
        std::ofstream(path, std::ios::binary)
            .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    }
    ~PlainProjectFile()
    {
        std::error_code ignored;
        std::filesystem::remove(path, ignored);
    }
};

// Runs the player headless on project (the embedded show when empty) with the given
// MORVELIN_... settings and waits for it; usage receives what the child used. False when it
// could not run or did not end with exit code 0.
inline bool RunPlayer(const std::string& project, const std::vector<std::string>& settings, rusage& usage)
{
    const std::string player = (BuildTree() / "src" / "morvelin").string();
    std::vector<std::string> names{"MORVELIN_HEADLESS=1"};
    names.insert(names.end(), settings.begin(), settings.end());
    const pid_t child = fork();
    if (child == 0) {
        std::vector<char*> environment;
        for (const std::string& name : names) environment.push_back(const_cast<char*>(name.c_str()));
        environment.push_back(nullptr);
        std::vector<char*> arguments{const_cast<char*>(player.c_str())};
        if (!project.empty()) arguments.push_back(const_cast<char*>(project.c_str()));
        arguments.push_back(nullptr);
        execve(player.c_str(), arguments.data(), environment.data());
        _exit(127);
    }
    if (child < 0) return false;
    int status = 0;
    usage = {};
    return wait4(child, &status, 0, &usage) == child && WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

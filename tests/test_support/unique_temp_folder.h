#pragma once
// A fresh folder of its own in the temporary folder, removed with everything in it when the
// holder goes. Tests write only inside one, so two runs of the suites on one machine (or two
// tests of one run, which ctest starts side by side) never write to the same path.
#include <cstdlib>
#include <filesystem>
#include <stdexcept>
#include <string>
#include <system_error>

#include <unistd.h>

class UniqueTempFolder {
public:
    explicit UniqueTempFolder(const std::string& prefix = "morvelin_test")
    {
        std::string pattern = (std::filesystem::temp_directory_path() / (prefix + "_XXXXXX")).string();
        if (!mkdtemp(pattern.data())) throw std::runtime_error("cannot make a temporary folder like " + pattern);
        path_ = pattern;
    }
    ~UniqueTempFolder()
    {
        // A forked child that ends through exit() must not take the folder from its parent.
        if (getpid() != maker_) return;
        std::error_code ignored;
        std::filesystem::remove_all(path_, ignored);
    }
    UniqueTempFolder(const UniqueTempFolder&) = delete;
    UniqueTempFolder& operator=(const UniqueTempFolder&) = delete;

    const std::filesystem::path& Path() const { return path_; }
    std::filesystem::path operator/(const std::filesystem::path& name) const { return path_ / name; }

private:
    std::filesystem::path path_;
    pid_t maker_ = getpid();
};

#pragma once
// A file in the temporary folder holding given bytes, removed when the holder goes.
#include <unistd.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

class TempFile {
public:
    explicit TempFile(const std::vector<std::uint8_t>& bytes, std::size_t count)
        : m_path(std::filesystem::temp_directory_path() /
                 ("archive_test_" + std::to_string(::getpid()) + "_" + std::to_string(Next())))
    {
        std::ofstream out(m_path, std::ios::binary);
        out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(count));
    }
    ~TempFile() { std::filesystem::remove(m_path); }
    const std::filesystem::path& Path() const { return m_path; }

private:
    static int Next()
    {
        static int n = 0;
        return ++n;
    }
    std::filesystem::path m_path;
};

#pragma once
// A file holding given bytes in a temporary folder of its own, removed when the holder goes.
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <vector>

#include "test_support/unique_temp_folder.h"

class TempFile {
public:
    explicit TempFile(const std::vector<std::uint8_t>& bytes, std::size_t count)
        : m_folder("morvelin_archive_test"), m_path(m_folder / "archive.bin")
    {
        std::ofstream out(m_path, std::ios::binary);
        out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(count));
    }
    const std::filesystem::path& Path() const { return m_path; }

private:
    UniqueTempFolder m_folder;
    std::filesystem::path m_path;
};

#pragma once
// The source of an archive's bytes: a file opened for binary reading, or a block of memory the
// caller keeps alive for the archive's whole life. Every read is checked against the bytes
// left: a read that does not fit throws DS_Error and touches nothing past the end.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "framework/archive/records.h"
#include "framework/zqi_string.h"

class ResourceBuffer {
public:
    ResourceBuffer() = default;
    ResourceBuffer(const ResourceBuffer&) = delete;
    ResourceBuffer& operator=(const ResourceBuffer&) = delete;

    // Switches to file mode. False (and no source) when the file cannot be opened.
    bool OpenFile(const std::filesystem::path& path);
    // Switches to memory mode over `size` bytes at `data`; a null pointer means no source.
    void SetMemory(const void* data, std::size_t size);
    void Close();

    bool InMemoryMode() const { return m_cursor != nullptr; }
    bool InFileMode() const { return m_cursor == nullptr && m_file.is_open(); }
    // Bytes that can still be read; 0 when there is no source.
    std::uint64_t BytesLeft() const;

    // Copies n bytes into dst and advances. Without a source it does nothing.
    void Read(void* dst, std::size_t n)
    {
        if (m_cursor && n != 0 && n <= m_memoryLeft) {
            std::memcpy(dst, m_cursor, n);
            m_cursor += n;
            m_memoryLeft -= n;
            return;
        }
        ReadChecked(dst, n);
    }
    // Throws when n bytes are not left; used before anything is sized from a stored count.
    void Require(std::uint64_t n) const;

    // A wide string. A stored empty string leaves `value` as it was when read from a file
    // and empties it when read from memory.
    void ReadWString(zqi_string& value);
    // A wide string that keeps `value` for a stored empty string in every mode.
    void ReadWStringKeepingEmpty(zqi_string& value);
    // The 8-bit string form (no marker bytes); the value is cut at the first zero byte.
    void ReadString(std::string& value);
    void ReadUInt32(std::uint32_t& value) { Read(&value, 4); }
    void ReadUInt32Vector(std::vector<std::uint32_t>& values);
    void ReadEmbeddedFileRecord(EmbeddedFileRecord& record);
    void ReadResourceFileRecord(ResourceFileRecord& record);

private:
    void ReadChecked(void* dst, std::size_t n);
    std::uint32_t ReadLength();
    void ReadWStringBody(zqi_string& value, bool keepOnEmpty);

    std::ifstream m_file;
    std::uint64_t m_fileLeft = 0;
    const std::uint8_t* m_cursor = nullptr;
    std::size_t m_memoryLeft = 0;
};

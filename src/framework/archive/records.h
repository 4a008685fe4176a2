#pragma once
// Files whose bytes travel inside a project: the embedded-file record and the resource-file
// record, which names a module resource the same file may also be found as.
#include <cstdint>
#include <memory>

#include "framework/zqi_string.h"

class ResourceBuffer;

class EmbeddedFileRecord {
public:
    EmbeddedFileRecord() = default;
    EmbeddedFileRecord(const EmbeddedFileRecord& other) { Assign(other); }
    EmbeddedFileRecord& operator=(const EmbeddedFileRecord& other)
    {
        Assign(other);
        return *this;
    }
    EmbeddedFileRecord(EmbeddedFileRecord&&) noexcept = default;
    EmbeddedFileRecord& operator=(EmbeddedFileRecord&&) noexcept = default;
    ~EmbeddedFileRecord() = default;

    const zqi_string& Path() const { return m_path; }
    const std::uint8_t* Data() const { return m_data.get(); }
    std::uint32_t Size() const { return m_size; }
    bool HasData() const { return m_data != nullptr; }

    // A different path (length or any unit, case-sensitive) names another file: the bytes
    // of the old one are dropped. The same path keeps them.
    void SetPath(const zqi_string& path);
    // Replaces the bytes with a copy of `size` bytes at `data` (none when size is 0).
    void SetData(const void* data, std::uint32_t size);
    void ClearData();
    // Path and an own copy of the bytes of `other`; assigning a record to itself is a no-op.
    void Assign(const EmbeddedFileRecord& other);

private:
    friend class ResourceBuffer;

    zqi_string m_path;
    std::unique_ptr<std::uint8_t[]> m_data;
    std::uint32_t m_size = 0;
};

class ResourceFileRecord : public EmbeddedFileRecord {
public:
    std::uint32_t resourceId = 0;
    zqi_string moduleName;
};

/*
 * Keeps an embedded file's path and its own copy of the bytes in step. SetPath drops the bytes
 * when the path changes, and copying goes through Assign, which copies the path and duplicates the
 * data.
 */
#include "framework/archive/records.h"

#include <cstring>

void EmbeddedFileRecord::SetPath(const zqi_string& path)
{
    if (path != m_path) ClearData();
    m_path = path;
}

void EmbeddedFileRecord::SetData(const void* data, std::uint32_t size)
{
    if (size == 0) {
        ClearData();
        return;
    }
    auto block = std::make_unique_for_overwrite<std::uint8_t[]>(size);
    std::memcpy(block.get(), data, size);
    m_data = std::move(block);
    m_size = size;
}

void EmbeddedFileRecord::ClearData()
{
    m_data.reset();
    m_size = 0;
}

void EmbeddedFileRecord::Assign(const EmbeddedFileRecord& other)
{
    if (&other == this) return;
    m_path = other.m_path;
    SetData(other.m_data.get(), other.m_size);
}

#pragma once
// A reading archive together with the buffer it reads: over a memory block the caller keeps
// alive, or over a file.
#include <cstddef>
#include <filesystem>
#include <memory>

#include "framework/archive/archive.h"
#include "framework/archive/resource_buffer.h"

class ArchiveReader {
public:
    ArchiveReader(const void* data, std::size_t size)
        : m_archive(std::make_unique<DS_IOF_R<ResourceBuffer>>(&m_buffer))
    {
        m_buffer.SetMemory(data, size);
    }
    // Throws DS_Error when the file cannot be opened.
    explicit ArchiveReader(const std::filesystem::path& path)
        : m_archive(std::make_unique<DS_IOF_R<ResourceBuffer>>(&m_buffer))
    {
        if (!m_buffer.OpenFile(path)) throw DS_Error(u"cannot open " + path.u16string());
    }

    DS_IOF_Archive& Archive() { return m_archive; }
    ResourceBuffer& Buffer() { return m_buffer; }

private:
    ResourceBuffer m_buffer;  // outlives the archive, which is destroyed first
    DS_IOF_Archive m_archive;
};

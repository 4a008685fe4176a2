/*
 * Reads little-endian values from a file or a memory block and counts the bytes left. Read takes
 * the fast memory path and falls back to ReadChecked, which throws DS_Error past the end. Require
 * checks a stored count before anything is sized from it, and the string and record readers build
 * on it and ReadLength.
 */
#include "framework/archive/resource_buffer.h"

#include <bit>
#include <cstring>
#include <system_error>

#include "framework/archive/ds_error.h"

static_assert(std::endian::native == std::endian::little, "stored values are little-endian");

namespace {
[[noreturn]] void ThrowEndOfData()
{
    throw DS_Error(u"read past the end of the data");
}
}  // namespace

bool ResourceBuffer::OpenFile(const std::filesystem::path& path)
{
    Close();
    // A folder opens as a stream here, with an end far beyond any file's.
    std::error_code error;
    // is_regular_file rejects folders and missing paths, and its error_code overload keeps it from
    // throwing.
    if (!std::filesystem::is_regular_file(path, error)) return false;
    m_file.open(path, std::ios::in | std::ios::binary);
    if (!m_file.is_open()) return false;
    // The size is measured once by seeking to the end and back; m_fileLeft then counts down with
    // each read.
    m_file.seekg(0, std::ios::end);
    const std::streamoff end = m_file.tellg();
    m_file.seekg(0, std::ios::beg);
    if (end < 0 || !m_file) {
        Close();
        return false;
    }
    m_fileLeft = static_cast<std::uint64_t>(end);
    return true;
}

void ResourceBuffer::SetMemory(const void* data, std::size_t size)
{
    Close();
    m_cursor = static_cast<const std::uint8_t*>(data);
    // A null block leaves no source, so BytesLeft is 0 and reads do nothing.
    m_memoryLeft = data ? size : 0;
}

void ResourceBuffer::Close()
{
    if (m_file.is_open()) m_file.close();
    m_file.clear();
    m_fileLeft = 0;
    m_cursor = nullptr;
    m_memoryLeft = 0;
}

std::uint64_t ResourceBuffer::BytesLeft() const
{
    if (m_cursor) return m_memoryLeft;
    if (m_file.is_open()) return m_fileLeft;
    return 0;
}

void ResourceBuffer::Require(std::uint64_t n) const
{
    if (n > BytesLeft()) ThrowEndOfData();
}

void ResourceBuffer::ReadChecked(void* dst, std::size_t n)
{
    if (m_cursor) {
        if (n > m_memoryLeft) ThrowEndOfData();
        if (n) std::memcpy(dst, m_cursor, n);
        m_cursor += n;
        m_memoryLeft -= n;
    } else if (m_file.is_open()) {
        if (n > m_fileLeft) ThrowEndOfData();
        m_file.read(static_cast<char*>(dst), static_cast<std::streamsize>(n));
        // A short read from the stream also counts as end of data, even when m_fileLeft allowed
        // it.
        if (static_cast<std::size_t>(m_file.gcount()) != n) ThrowEndOfData();
        m_fileLeft -= n;
    }
}

// len8, then len16 when len8 is 0xFF, then len32 when len16 is 0xFFFF.
std::uint32_t ResourceBuffer::ReadLength()
{
    std::uint8_t len8 = 0;
    Read(&len8, 1);
    // Example: the bytes FF 2C 01 give len8 0xFF and then len16 300.
    if (len8 != 0xFF) return len8;
    std::uint16_t len16 = 0;
    Read(&len16, 2);
    if (len16 != 0xFFFF) return len16;
    std::uint32_t len32 = 0;
    Read(&len32, 4);
    return len32;
}

void ResourceBuffer::ReadWStringBody(zqi_string& value, bool keepOnEmpty)
{
    std::uint8_t marker[3];
    Read(marker, 3);  // never checked: the length alone decides
    const std::uint32_t length = ReadLength();
    if (length == 0) {
        if (!keepOnEmpty) value.clear();
        return;
    }
    // 2 * length is checked in 64 bits before the resize, so a huge stored length fails before
    // anything is allocated.
    Require(std::uint64_t(length) * 2);
    value.resize(length);
    Read(value.data(), std::size_t(length) * 2);
    // The value is cut at the first zero unit: a stored 5-unit string with a zero at unit 2 keeps
    // 2 units.
    value.resize(std::char_traits<char16_t>::length(value.c_str()));
}

void ResourceBuffer::ReadWString(zqi_string& value)
{
    // Only file reads keep the old value when the stored string is empty.
    ReadWStringBody(value, !InMemoryMode());
}

void ResourceBuffer::ReadWStringKeepingEmpty(zqi_string& value)
{
    ReadWStringBody(value, true);
}

void ResourceBuffer::ReadString(std::string& value)
{
    const std::uint32_t length = ReadLength();
    Require(length);
    value.resize(length);
    Read(value.data(), length);
    value.resize(std::strlen(value.c_str()));
}

void ResourceBuffer::ReadUInt32Vector(std::vector<std::uint32_t>& values)
{
    std::uint32_t count = 0;
    ReadUInt32(count);
    Require(std::uint64_t(count) * 4);
    values.resize(count);
    Read(values.data(), std::size_t(count) * 4);
}

void ResourceBuffer::ReadEmbeddedFileRecord(EmbeddedFileRecord& record)
{
    std::uint32_t size = 0;
    ReadUInt32(size);
    // The old bytes are dropped first, so a stored size of 0 leaves the record without data.
    record.ClearData();
    if (size != 0) {
        Require(size);
        auto block = std::make_unique_for_overwrite<std::uint8_t[]>(size);
        Read(block.get(), size);
        record.m_data = std::move(block);
        record.m_size = size;
    }
    ReadWString(record.m_path);
}

void ResourceBuffer::ReadResourceFileRecord(ResourceFileRecord& record)
{
    ReadUInt32(record.resourceId);
    // The module name keeps its previous value when the stored one is empty, in either mode.
    ReadWStringKeepingEmpty(record.moduleName);
    ReadEmbeddedFileRecord(record);
}

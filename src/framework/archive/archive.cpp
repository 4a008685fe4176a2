/*
 * Binary archive helpers. A GUID is stored as its text form and a class header as a name plus a
 * version. Float vectors and resource-file lists are stored as a 32-bit count followed by the
 * elements. On reading, each count is checked against the bytes still in the stream before
 * anything is allocated, and object nesting is capped.
 */
#include "framework/archive/archive.h"

#include <new>

#include "platform/win32/hresult.h"

void DS_IOF_Archive::CheckCount(std::uint64_t count, std::uint64_t minElementBytes)
{
    const std::uint64_t left = m_stream->BytesLeft();
    // Dividing instead of multiplying avoids overflow: with 10 bytes left and 4-byte elements, at
    // most 2 pass. An element size of 0 skips the check.
    if (minElementBytes != 0 && count > left / minElementBytes) throw DS_Error(u"stored count exceeds the data left");
}

void DS_IOF_Archive::WriteGuid(const GUID& guid)
{
    WCHAR text[64];
    // StringFromGUID2 returns 0 when the buffer is too small, and that case is thrown as the
    // HRESULT E_OUTOFMEMORY rather than a DS_Error.
    if (StringFromGUID2(guid, text, 64) == 0) throw E_OUTOFMEMORY;
    WriteWString(zqi_string(text));
}

void DS_IOF_Archive::ReadGuid(GUID& guid)
{
    zqi_string text;
    ReadWString(text);
    CLSIDFromString(text.c_str(), &guid);
}

void DS_IOF_Archive::WriteClassHeader(std::u16string_view className, std::uint32_t version)
{
    WriteWString(zqi_string(className));
    WriteDword(version);
}

std::uint32_t DS_IOF_Archive::ReadClassHeader()
{
    zqi_string name;
    ReadWString(name);
    // The class name is read and dropped; only the version is returned.
    return ReadDword();
}

void DS_IOF_Archive::WriteFloatVector(const std::vector<float>& values)
{
    WriteDword(static_cast<std::uint32_t>(values.size()));
    for (const float& v : values) WriteFloat(v);
}

void DS_IOF_Archive::ReadFloatVector(std::vector<float>& values)
{
    const std::uint32_t count = ReadDword();
    // values is cleared first, so a rejected count leaves it empty; the second bound keeps count ×
    // 4 within 32 bits.
    values.clear();
    CheckCount(count, 4);
    if (count == 0) return;
    if (count > 0xFFFFFFFFu / 4) throw DS_Error(u"stored count exceeds the data left");
    values.resize(count);
    ReadBytes(count * 4, values.data());
}

void DS_IOF_Archive::WriteResourceFileList(const std::vector<ResourceFileRecord>& records)
{
    WriteDword(static_cast<std::uint32_t>(records.size()));
    for (const auto& record : records) WriteResourceFile(record);
}

// Smallest stored resource-file record: id, empty module name, size 0, empty path.
constexpr std::uint64_t kMinResourceFileRecordBytes = 4 + 4 + 4 + 4;

void DS_IOF_Archive::ReadResourceFileList(std::vector<ResourceFileRecord>& records)
{
    const std::uint32_t count = ReadDword();
    CheckCount(count, kMinResourceFileRecordBytes);
    // Records are appended to whatever records already holds.
    for (std::uint32_t i = 0; i < count; ++i) {
        ResourceFileRecord record;
        ReadResourceFile(record);
        records.push_back(std::move(record));
    }
}

DS_IOF_Archive::NestingGuard::NestingGuard(unsigned& depth) : m_depth(depth)
{
    // Throws once depth has already reached kMaxObjectNesting, before incrementing it.
    if (m_depth >= kMaxObjectNesting) throw DS_Error(u"objects nested too deeply");
    ++m_depth;
}

void DS_IOF_Archive::ThrowUnknownClass(const zqi_string& name)
{
    throw DS_Error(u"unknown class name: " + name);
}

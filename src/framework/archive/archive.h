#pragma once
// The archive handed to every Save and every read function: it owns its stream and adds the
// operations built on the stream's value kinds (GUIDs, counted vectors, object records).
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "framework/archive/class_factory.h"
#include "framework/archive/ds_error.h"
#include "framework/archive/records.h"
#include "framework/archive/stream.h"
#include "platform/win32/guid.h"

template <class T>
class DS_SafePtr;
class DX_SmartPnt;

class DS_IOF_Archive {
public:
    explicit DS_IOF_Archive(std::unique_ptr<DS_IOF_Virtual> stream) : m_stream(std::move(stream)) {}
    DS_IOF_Archive(const DS_IOF_Archive&) = delete;
    DS_IOF_Archive& operator=(const DS_IOF_Archive&) = delete;
    virtual ~DS_IOF_Archive() = default;

    // Opening an object file for writing is not supported: the answer 0 makes the export
    // write nothing.
    virtual int Open(const zqi_string& folder, const zqi_string& fileName)
    {
        (void)folder;
        (void)fileName;
        return 0;
    }

    DS_IOF_Virtual& Stream() { return *m_stream; }

    // The stream's operations, so read and save functions can write ar.ReadFloat(x).
    void WriteResourceFile(const ResourceFileRecord& v) { m_stream->WriteResourceFile(v); }
    void WriteEmbeddedFile(const EmbeddedFileRecord& v) { m_stream->WriteEmbeddedFile(v); }
    void WriteWString(const zqi_string& v) { m_stream->WriteWString(v); }
    void WriteUInt64(const std::uint64_t& v) { m_stream->WriteUInt64(v); }
    void WriteFloat(const float& v) { m_stream->WriteFloat(v); }
    void WritePoint(const POINT& v) { m_stream->WritePoint(v); }
    void WriteDword(const std::uint32_t& v) { m_stream->WriteDword(v); }
    void WriteWChar(const char16_t& v) { m_stream->WriteWChar(v); }
    void WriteUInt(const std::uint32_t& v) { m_stream->WriteUInt(v); }
    void WriteChar(const char& v) { m_stream->WriteChar(v); }
    void WriteBool(const bool& v) { m_stream->WriteBool(v); }
    void WriteInt(const std::int32_t& v) { m_stream->WriteInt(v); }
    void WriteBytes(std::uint32_t count, const void* data) { m_stream->WriteBytes(count, data); }

    void ReadResourceFile(ResourceFileRecord& v) { m_stream->ReadResourceFile(v); }
    void ReadEmbeddedFile(EmbeddedFileRecord& v) { m_stream->ReadEmbeddedFile(v); }
    void ReadString(std::string& v) { m_stream->ReadString(v); }
    void ReadWString(zqi_string& v) { m_stream->ReadWString(v); }
    void ReadQword(std::uint64_t& v) { m_stream->ReadQword(v); }
    void ReadUInt64(std::uint64_t& v) { m_stream->ReadUInt64(v); }
    void ReadFloat(float& v) { m_stream->ReadFloat(v); }
    void ReadPoint(POINT& v) { m_stream->ReadPoint(v); }
    void ReadDword(std::uint32_t& v) { m_stream->ReadDword(v); }
    void ReadWChar(char16_t& v) { m_stream->ReadWChar(v); }
    void ReadUInt(std::uint32_t& v) { m_stream->ReadUInt(v); }
    void ReadChar(char& v) { m_stream->ReadChar(v); }
    void ReadBool(bool& v) { m_stream->ReadBool(v); }
    void ReadInt(std::int32_t& v) { m_stream->ReadInt(v); }
    void ReadBytes(std::uint32_t count, void* data) { m_stream->ReadBytes(count, data); }

    // Value-returning forms; the value starts at zero.
    std::uint32_t ReadDword() { return ReadValue<std::uint32_t>(&DS_IOF_Virtual::ReadDword); }
    std::uint32_t ReadUInt() { return ReadValue<std::uint32_t>(&DS_IOF_Virtual::ReadUInt); }
    std::int32_t ReadInt() { return ReadValue<std::int32_t>(&DS_IOF_Virtual::ReadInt); }
    float ReadFloat() { return ReadValue<float>(&DS_IOF_Virtual::ReadFloat); }
    bool ReadBool() { return ReadValue<bool>(&DS_IOF_Virtual::ReadBool); }
    std::uint64_t ReadUInt64() { return ReadValue<std::uint64_t>(&DS_IOF_Virtual::ReadUInt64); }
    zqi_string ReadWString() { return ReadValue<zqi_string>(&DS_IOF_Virtual::ReadWString); }

    // Throws unless `count` elements of at least `minElementBytes` stored bytes each can still
    // be read. Every stored count is checked so before anything is sized from it.
    void CheckCount(std::uint64_t count, std::uint64_t minElementBytes);

    // A GUID as its 38-unit braced upper-case text in a wide string.
    void WriteGuid(const GUID& guid);
    // Text that is not a braced GUID gives GUID_NULL.
    void ReadGuid(GUID& guid);

    // The head of a record level: class name, then version.
    void WriteClassHeader(std::u16string_view className, std::uint32_t version);
    // Reads a level's class name (not checked) and returns its version.
    std::uint32_t ReadClassHeader();

    // Counted vectors: a ReadDword count, then the elements.
    void WriteFloatVector(const std::vector<float>& values);
    // Empties the vector (keeping its storage), then appends the stored floats.
    void ReadFloatVector(std::vector<float>& values);
    void WriteResourceFileList(const std::vector<ResourceFileRecord>& records);
    // Appends the stored records after the entries the list already holds.
    void ReadResourceFileList(std::vector<ResourceFileRecord>& records);
    // Shared points: the count, then each position as three floats. Defined with the points
    // (geometry), whose type the framework does not know.
    void WriteSmartPntVector(const std::vector<DS_SafePtr<DX_SmartPnt>>& points);
    // Releases the vector's points, then appends new points, each with an empty attachment of
    // its own, at the stored positions.
    void ReadSmartPntVector(std::vector<DS_SafePtr<DX_SmartPnt>>& points);

    // Reads a class name and version and creates the object through Base's registry. An
    // unknown name fails the load: a record has no length, so it cannot be skipped.
    template <class Base>
    std::unique_ptr<Base> ReadObjectByName();
    // The same through the ZQI_IOF_Item registry, then a checked downcast: an object of
    // another class is read in full (the stream stays in step), deleted, and null returned.
    template <class T>
    std::unique_ptr<T> ReadItemAs();

private:
    template <class V>
    V ReadValue(void (DS_IOF_Virtual::*read)(V&))
    {
        V value{};
        (m_stream.get()->*read)(value);
        return value;
    }
    [[noreturn]] static void ThrowUnknownClass(const zqi_string& name);

    // Held objects are stored in place, so a hostile file could nest records deeply enough to
    // exhaust the stack; real projects stay far below this.
    static constexpr unsigned kMaxObjectNesting = 256;
    class NestingGuard {
    public:
        explicit NestingGuard(unsigned& depth);
        ~NestingGuard() { --m_depth; }
        NestingGuard(const NestingGuard&) = delete;
        NestingGuard& operator=(const NestingGuard&) = delete;

    private:
        unsigned& m_depth;
    };

    std::unique_ptr<DS_IOF_Virtual> m_stream;
    unsigned m_nesting = 0;
};

template <class Base>
std::unique_ptr<Base> DS_IOF_Archive::ReadObjectByName()
{
    zqi_string name;
    ReadWString(name);
    const std::uint32_t version = ReadDword();
    const auto* reader = FindReader<Base>(name);
    if (!reader) ThrowUnknownClass(name);
    NestingGuard guard(m_nesting);
    return reader->Create(*this, version);
}

template <class T>
std::unique_ptr<T> DS_IOF_Archive::ReadItemAs()
{
    std::unique_ptr<ZQI_IOF_Item> item = ReadObjectByName<ZQI_IOF_Item>();
    if (auto* typed = dynamic_cast<T*>(item.get())) {
        item.release();
        return std::unique_ptr<T>(typed);
    }
    return nullptr;
}

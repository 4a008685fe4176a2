#pragma once
// The byte-stream interface of the archive: thirteen typed writes, which do nothing here
// (the player never writes a project), and fifteen typed reads, one per stored value kind.
// All stored values are little-endian and packed, with no type tags.
#include <cstdint>
#include <limits>
#include <string>

#include "framework/archive/records.h"
#include "framework/zqi_string.h"
#include "platform/win32/win_types.h"

class DS_IOF_Virtual {
public:
    virtual ~DS_IOF_Virtual() = default;

    virtual void WriteResourceFile(const ResourceFileRecord&) {}
    virtual void WriteEmbeddedFile(const EmbeddedFileRecord&) {}
    virtual void WriteWString(const zqi_string&) {}
    virtual void WriteUInt64(const std::uint64_t&) {}
    virtual void WriteFloat(const float&) {}
    virtual void WritePoint(const POINT&) {}
    virtual void WriteDword(const std::uint32_t&) {}
    virtual void WriteWChar(const char16_t&) {}
    virtual void WriteUInt(const std::uint32_t&) {}
    virtual void WriteChar(const char&) {}
    virtual void WriteBool(const bool&) {}
    virtual void WriteInt(const std::int32_t&) {}
    virtual void WriteBytes(std::uint32_t count, const void* data)
    {
        (void)count;
        (void)data;
    }

    virtual void ReadResourceFile(ResourceFileRecord& record) = 0;
    virtual void ReadEmbeddedFile(EmbeddedFileRecord& record) = 0;
    virtual void ReadString(std::string& value) = 0;
    virtual void ReadWString(zqi_string& value) = 0;
    virtual void ReadQword(std::uint64_t& value) = 0;
    virtual void ReadUInt64(std::uint64_t& value) = 0;
    virtual void ReadFloat(float& value) = 0;
    virtual void ReadPoint(POINT& value) = 0;
    virtual void ReadDword(std::uint32_t& value) = 0;
    virtual void ReadWChar(char16_t& value) = 0;
    virtual void ReadUInt(std::uint32_t& value) = 0;
    virtual void ReadChar(char& value) = 0;
    virtual void ReadBool(bool& value) = 0;
    virtual void ReadInt(std::int32_t& value) = 0;
    virtual void ReadBytes(std::uint32_t count, void* data) = 0;

    // Bytes a reader can still take, so that a stored count is checked before anything is
    // sized from it. Streams without a known end answer the maximum.
    virtual std::uint64_t BytesLeft() const { return std::numeric_limits<std::uint64_t>::max(); }
};

// The reading stream over a ResourceBuffer, which it does not own. Writes stay empty.
template <class Buffer>
class DS_IOF_R : public DS_IOF_Virtual {
public:
    explicit DS_IOF_R(Buffer* buffer) : m_buffer(buffer) {}

    void ReadResourceFile(ResourceFileRecord& record) override { m_buffer->ReadResourceFileRecord(record); }
    void ReadEmbeddedFile(EmbeddedFileRecord& record) override { m_buffer->ReadEmbeddedFileRecord(record); }
    void ReadString(std::string& value) override { m_buffer->ReadString(value); }
    void ReadWString(zqi_string& value) override { m_buffer->ReadWString(value); }
    void ReadQword(std::uint64_t& value) override { m_buffer->Read(&value, 8); }
    void ReadUInt64(std::uint64_t& value) override { m_buffer->Read(&value, 8); }
    void ReadFloat(float& value) override { m_buffer->Read(&value, 4); }
    void ReadPoint(POINT& value) override
    {
        m_buffer->Read(&value.x, 4);
        m_buffer->Read(&value.y, 4);
    }
    void ReadDword(std::uint32_t& value) override { m_buffer->Read(&value, 4); }
    void ReadWChar(char16_t& value) override { m_buffer->Read(&value, 2); }
    void ReadUInt(std::uint32_t& value) override { m_buffer->Read(&value, 4); }
    void ReadChar(char& value) override { m_buffer->Read(&value, 1); }
    void ReadBool(bool& value) override
    {
        std::uint8_t byte = value ? 1 : 0;
        m_buffer->Read(&byte, 1);
        value = byte != 0;
    }
    void ReadInt(std::int32_t& value) override { m_buffer->Read(&value, 4); }
    void ReadBytes(std::uint32_t count, void* data) override { m_buffer->Read(data, count); }

    std::uint64_t BytesLeft() const override { return m_buffer->BytesLeft(); }

private:
    Buffer* m_buffer;
};

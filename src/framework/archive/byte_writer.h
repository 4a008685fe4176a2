#pragma once
// A stream that really writes: every value in its stored form, appended to a growing byte
// buffer. Build tools and tests save projects and fixtures through it; it cannot read.
#include <cstdint>
#include <memory>
#include <vector>

#include "framework/archive/stream.h"

class DS_IOF_ByteWriter : public DS_IOF_Virtual {
public:
    void WriteResourceFile(const ResourceFileRecord& record) override;
    void WriteEmbeddedFile(const EmbeddedFileRecord& record) override;
    // Shortest length form: len8 below 255 units, len16 below 65535, len32 beyond.
    void WriteWString(const zqi_string& value) override;
    void WriteUInt64(const std::uint64_t& value) override { Append(&value, 8); }
    void WriteFloat(const float& value) override { Append(&value, 4); }
    void WritePoint(const POINT& value) override
    {
        Append(&value.x, 4);
        Append(&value.y, 4);
    }
    void WriteDword(const std::uint32_t& value) override { Append(&value, 4); }
    void WriteWChar(const char16_t& value) override { Append(&value, 2); }
    void WriteUInt(const std::uint32_t& value) override { Append(&value, 4); }
    void WriteChar(const char& value) override { Append(&value, 1); }
    void WriteBool(const bool& value) override
    {
        const std::uint8_t byte = value ? 1 : 0;
        Append(&byte, 1);
    }
    void WriteInt(const std::int32_t& value) override { Append(&value, 4); }
    void WriteBytes(std::uint32_t count, const void* data) override { Append(data, count); }

    // Reading from a writer is a programming error; each read throws DS_Error.
    void ReadResourceFile(ResourceFileRecord&) override { ThrowWriteOnly(); }
    void ReadEmbeddedFile(EmbeddedFileRecord&) override { ThrowWriteOnly(); }
    void ReadString(std::string&) override { ThrowWriteOnly(); }
    void ReadWString(zqi_string&) override { ThrowWriteOnly(); }
    void ReadQword(std::uint64_t&) override { ThrowWriteOnly(); }
    void ReadUInt64(std::uint64_t&) override { ThrowWriteOnly(); }
    void ReadFloat(float&) override { ThrowWriteOnly(); }
    void ReadPoint(POINT&) override { ThrowWriteOnly(); }
    void ReadDword(std::uint32_t&) override { ThrowWriteOnly(); }
    void ReadWChar(char16_t&) override { ThrowWriteOnly(); }
    void ReadUInt(std::uint32_t&) override { ThrowWriteOnly(); }
    void ReadChar(char&) override { ThrowWriteOnly(); }
    void ReadBool(bool&) override { ThrowWriteOnly(); }
    void ReadInt(std::int32_t&) override { ThrowWriteOnly(); }
    void ReadBytes(std::uint32_t, void*) override { ThrowWriteOnly(); }
    std::uint64_t BytesLeft() const override { return 0; }

    const std::vector<std::uint8_t>& Bytes() const { return m_bytes; }
    std::vector<std::uint8_t> TakeBytes() { return std::move(m_bytes); }

private:
    void Append(const void* data, std::size_t n);
    [[noreturn]] static void ThrowWriteOnly();

    std::vector<std::uint8_t> m_bytes;
};

class DS_IOF_Archive;
class DS_IOF_Item;

// Saves one object through a writer archive and returns the bytes it wrote.
std::vector<std::uint8_t> SaveToBytes(DS_IOF_Item& item);

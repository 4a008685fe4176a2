/*
 * Turns each value into its stored little-endian byte form and appends it to the writer's buffer.
 * SaveToBytes wraps a fresh writer in an archive, lets the item save itself, then moves the
 * collected bytes out.
 */
#include "framework/archive/byte_writer.h"

#include "framework/archive/archive.h"

void DS_IOF_ByteWriter::Append(const void* data, std::size_t n)
{
    if (n == 0) return;
    const auto* bytes = static_cast<const std::uint8_t*>(data);
    m_bytes.insert(m_bytes.end(), bytes, bytes + n);
}

void DS_IOF_ByteWriter::ThrowWriteOnly()
{
    throw DS_Error(u"read from a writing archive");
}

void DS_IOF_ByteWriter::WriteWString(const zqi_string& value)
{
    const std::uint8_t marker[3] = {0xFF, 0xFE, 0xFF};
    Append(marker, 3);
    const auto length = static_cast<std::uint32_t>(value.size());
    // Example: 300 units is not below 255, so the escape byte 0xFF and then len16 300 are written.
    // ResourceBuffer::ReadLength undoes the same chain.
    if (length < 0xFF) {
        const auto len8 = static_cast<std::uint8_t>(length);
        Append(&len8, 1);
    } else {
        const std::uint8_t escape8 = 0xFF;
        Append(&escape8, 1);
        if (length < 0xFFFF) {
            const auto len16 = static_cast<std::uint16_t>(length);
            Append(&len16, 2);
        } else {
            const std::uint16_t escape16 = 0xFFFF;
            Append(&escape16, 2);
            Append(&length, 4);
        }
    }
    // Units go out as raw 2-byte values with no terminator; the length alone marks the end.
    Append(value.data(), std::size_t(length) * 2);
}

void DS_IOF_ByteWriter::WriteEmbeddedFile(const EmbeddedFileRecord& record)
{
    WriteDword(record.Size());
    Append(record.Data(), record.Size());
    WriteWString(record.Path());
}

void DS_IOF_ByteWriter::WriteResourceFile(const ResourceFileRecord& record)
{
    WriteDword(record.resourceId);
    WriteWString(record.moduleName);
    WriteEmbeddedFile(record);
}

std::vector<std::uint8_t> SaveToBytes(DS_IOF_Item& item)
{
    auto writer = std::make_unique<DS_IOF_ByteWriter>();
    // The raw pointer is kept because the archive takes ownership of the writer, yet TakeBytes
    // must run after Save.
    DS_IOF_ByteWriter* out = writer.get();
    DS_IOF_Archive ar(std::move(writer));
    item.Save(ar);
    return out->TakeBytes();
}

/*
 * Reads and writes a text layout and a glyph map as flat sequences of ints, floats and bools.
 * Lines and glyphs are always written as version 2; versions 1 and 2 are read. Every stored count
 * is checked against the bytes left, using its element's smallest stored size, before anything is
 * reserved.
 */
#include "particles/engine/populations/text_layout.h"

#include "framework/archive/archive.h"

namespace {

// The smallest stored line (version 1, no glyphs): version, origin, count, width.
constexpr uint64_t kMinLineBytes = 24;
// The smallest stored glyph (version 1): version, code, four floats.
constexpr uint64_t kMinGlyphBytes = 24;
// Code, state and four floats.
constexpr uint64_t kCellBytes = 24;

// A stored int32 count; a negative one can never be satisfied by the bytes left.
uint32_t ReadCount(DS_IOF_Archive& ar, uint64_t minElementBytes)
{
    // For example, -1 becomes 4294967295, which at 24 bytes each exceeds any remaining data.
    const auto count = static_cast<uint32_t>(ar.ReadInt());
    ar.CheckCount(count, minElementBytes);
    return count;
}

}  // namespace

void ReadTextLayout(DS_IOF_Archive& ar, std::vector<TextLayoutLine>& lines)
{
    const uint32_t lineCount = ReadCount(ar, kMinLineBytes);
    // Cleared only after the count is checked; earlier contents are replaced.
    lines.clear();
    lines.reserve(lineCount);
    for (uint32_t i = 0; i < lineCount; ++i) {
        TextLayoutLine line;
        line.version = ar.ReadInt();
        line.origin.x = ar.ReadFloat();
        line.origin.y = ar.ReadFloat();
        line.origin.z = ar.ReadFloat();
        const uint32_t glyphCount = ReadCount(ar, kMinGlyphBytes);
        line.glyphs.reserve(glyphCount);
        for (uint32_t k = 0; k < glyphCount; ++k) {
            TextLayoutGlyph glyph;
            glyph.version = ar.ReadInt();
            glyph.code = ar.ReadUInt();
            glyph.x = ar.ReadFloat();
            glyph.y = ar.ReadFloat();
            glyph.width = ar.ReadFloat();
            glyph.height = ar.ReadFloat();
            // A version-1 glyph keeps printable false.
            if (glyph.version >= 2) glyph.printable = ar.ReadBool();
            line.glyphs.push_back(glyph);
        }
        line.width = ar.ReadFloat();
        // A version-1 line keeps line height 0.
        if (line.version >= 2) line.lineHeight = ar.ReadFloat();
        lines.push_back(std::move(line));
    }
}

void WriteTextLayout(DS_IOF_Archive& ar, const std::vector<TextLayoutLine>& lines)
{
    ar.WriteInt(static_cast<int32_t>(lines.size()));
    for (const TextLayoutLine& line : lines) {
        // Always written as version 2, so printable and line height always follow.
        ar.WriteInt(2);
        ar.WriteFloat(line.origin.x);
        ar.WriteFloat(line.origin.y);
        ar.WriteFloat(line.origin.z);
        ar.WriteInt(static_cast<int32_t>(line.glyphs.size()));
        for (const TextLayoutGlyph& glyph : line.glyphs) {
            ar.WriteInt(2);
            ar.WriteUInt(glyph.code);
            ar.WriteFloat(glyph.x);
            ar.WriteFloat(glyph.y);
            ar.WriteFloat(glyph.width);
            ar.WriteFloat(glyph.height);
            ar.WriteBool(glyph.printable);
        }
        ar.WriteFloat(line.width);
        ar.WriteFloat(line.lineHeight);
    }
}

void ReadGlyphMap(DS_IOF_Archive& ar, GlyphMap& map)
{
    const uint32_t count = ReadCount(ar, kCellBytes);
    // The map is not cleared first, so stored cells are merged into whatever it already holds.
    for (uint32_t i = 0; i < count; ++i) {
        const uint32_t code = ar.ReadUInt();
        GlyphCell cell;
        cell.state = ar.ReadInt();
        cell.uFrom = ar.ReadFloat();
        cell.uTo = ar.ReadFloat();
        cell.vFrom = ar.ReadFloat();
        cell.vTo = ar.ReadFloat();
        map.emplace(code, cell);
    }
}

void WriteGlyphMap(DS_IOF_Archive& ar, const GlyphMap& map)
{
    ar.WriteInt(static_cast<int32_t>(map.size()));
    // std::map iterates in ascending code order, so cells are written sorted by code.
    for (const auto& [code, cell] : map) {
        ar.WriteUInt(code);
        ar.WriteInt(cell.state);
        ar.WriteFloat(cell.uFrom);
        ar.WriteFloat(cell.uTo);
        ar.WriteFloat(cell.vFrom);
        ar.WriteFloat(cell.vTo);
    }
}

#pragma once
// The stored layout of a text population: lines of glyphs with their places and sizes, and the
// glyph map from character codes to rectangles of the text's texture.
#include <cstdint>
#include <map>
#include <vector>

#include "platform/d3dx9/math/d3dx9_math.h"

class DS_IOF_Archive;

struct TextLayoutGlyph {
    uint32_t code = 0;
    float x = 0.0f, y = 0.0f, width = 0.0f, height = 0.0f;  // in the line
    bool printable = false;
    int32_t version = 2;
};

struct TextLayoutLine {
    D3DXVECTOR3 origin{0.0f, 0.0f, 0.0f};
    std::vector<TextLayoutGlyph> glyphs;
    float width = 0.0f;
    float lineHeight = 0.0f;
    float baselineShift = 0.0f;  // not stored
    int32_t version = 2;
};

struct GlyphCell {
    float uFrom = 0.0f, vFrom = 0.0f, uTo = 0.0f, vTo = 0.0f;
    int32_t state = 0;
};

using GlyphMap = std::map<uint32_t, GlyphCell>;

// The line count, then each line (version, origin, glyphs, width, and from version 2 the
// line height; a glyph of version 1 has no printable flag). Counts are checked against the
// bytes left before anything is made.
void ReadTextLayout(DS_IOF_Archive& ar, std::vector<TextLayoutLine>& lines);
void WriteTextLayout(DS_IOF_Archive& ar, const std::vector<TextLayoutLine>& lines);
// The cell count, then each cell (code, state, u from, u to, v from, v to); a code already
// present keeps its first cell.
void ReadGlyphMap(DS_IOF_Archive& ar, GlyphMap& map);
void WriteGlyphMap(DS_IOF_Archive& ar, const GlyphMap& map);

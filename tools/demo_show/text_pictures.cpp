/*
 * Draws one line of text with FreeType into a coverage grid and turns it into PNG pictures or raw
 * RGBA bytes. Render opens a Face, sizes the grid from the pen positions and font metrics, and
 * pastes each glyph bitmap in. DrawTextPicture composites the letters over an offset shadow,
 * DrawLetterPixels colours the bare coverage, and PngBytes encodes the result. Every picture
 * starts its pen at kMargin, so LetterEdges, which reads the same Pens, gives columns that match
 * the picture.
 */
#include "demo_show/text_pictures.h"

#include <ft2build.h>
#include FT_FREETYPE_H

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>

#include "demo_show/demo_font.h"
#include "platform/win32/png_files.h"

namespace {

// Room for the shadow, which falls this far right and down.
constexpr int kShadow = 3;
// Clear pixels on every side of the text, added to both the width and the height.
constexpr int kMargin = 4;

// Every failure message names kDemoFontFile, including the one from PngBytes.
[[noreturn]] void FailTextPicture(const char* what)
{
    std::fprintf(stderr, "morvelin_demo_show: %s: %s (install fonts-dejavu-core)\n", what, kDemoFontFile);
    std::exit(1);
}

// Coverage of the glyphs, one byte a pixel.
struct Coverage {
    int width, height;
    std::vector<std::uint8_t> alpha;
};

// The font at the size, open until the end of the scope.
struct Face {
    // A pixel width of 0 tells FreeType to use the height for both dimensions.
    explicit Face(int pixels)
    {
        if (FT_Init_FreeType(&library) != 0) FailTextPicture("FreeType does not start");
        if (FT_New_Face(library, kDemoFontFile, 0, &face) != 0) FailTextPicture("cannot open the font file");
        FT_Set_Pixel_Sizes(face, 0, static_cast<FT_UInt>(pixels));
    }
    // The face is released before the library that owns it.
    ~Face()
    {
        FT_Done_Face(face);
        FT_Done_FreeType(library);
    }
    Face(const Face&) = delete;
    Face& operator=(const Face&) = delete;

    // The pen's place before each letter of the line and after the last.
    std::vector<int> Pens(const std::string& text)
    {
        // Glyph advances are 26.6 fixed point, and `>> 6` keeps whole pixels. A character that
        // fails to load moves the pen by 0. For example, advances of 40 and 38 give {4, 44, 82}.
        std::vector<int> pens{kMargin};
        for (char c : text) {
            int advance = 0;
            if (FT_Load_Char(face, static_cast<unsigned char>(c), FT_LOAD_DEFAULT) == 0)
                advance = static_cast<int>(face->glyph->advance.x >> 6);
            pens.push_back(pens.back() + advance);
        }
        return pens;
    }

    FT_Library library = nullptr;
    FT_Face face = nullptr;
};

Coverage Render(const std::string& text, int pixels)
{
    Face font(pixels);
    FT_Face face = font.face;
    // The descender is negative in FreeType, so it is negated to get the depth below the baseline.
    const int ascender = static_cast<int>(face->size->metrics.ascender >> 6);
    const int descender = static_cast<int>(-face->size->metrics.descender >> 6);
    const int advance = font.Pens(text).back() - kMargin;
    // With the pens {4, 44, 82} above, the width is 78 + 8 + 3 = 89.
    Coverage out{advance + 2 * kMargin + kShadow, ascender + descender + 2 * kMargin + kShadow, {}};
    out.alpha.assign(std::size_t(out.width) * std::size_t(out.height), 0);
    int penX = kMargin;
    for (char c : text) {
        // A skipped character leaves the pen unmoved here as well, which keeps the drawing in step
        // with Pens.
        if (FT_Load_Char(face, static_cast<unsigned char>(c), FT_LOAD_RENDER) != 0) continue;
        const FT_GlyphSlot g = face->glyph;
        for (unsigned row = 0; row < g->bitmap.rows; ++row) {
            for (unsigned col = 0; col < g->bitmap.width; ++col) {
                const int x = penX + g->bitmap_left + static_cast<int>(col);
                // The baseline sits kMargin + ascender rows from the top, and bitmap_top is the
                // glyph's height above the baseline.
                const int y = kMargin + ascender - g->bitmap_top + static_cast<int>(row);
                // Parts of a glyph that fall outside the grid are dropped.
                if (x < 0 || y < 0 || x >= out.width || y >= out.height) continue;
                std::uint8_t& a = out.alpha[std::size_t(y) * std::size_t(out.width) + std::size_t(x)];
                // Where glyphs overlap, the stronger coverage wins, so values never add past 255.
                a = std::max(a, g->bitmap.buffer[row * static_cast<unsigned>(g->bitmap.pitch) + col]);
            }
        }
        penX += static_cast<int>(g->advance.x >> 6);
    }
    return out;
}

}  // namespace

std::vector<std::uint8_t> PngBytes(int width, int height, const std::vector<std::uint8_t>& rgba)
{
    // The PNG writer takes a path, so the bytes go through a temporary file that is read back and
    // then removed.
    const std::filesystem::path path =
        std::filesystem::temp_directory_path() / ("morvelin_text_" + std::to_string(std::rand()) + ".png");
    if (!win32::WritePngRgba(path.string(), width, height, rgba.data())) FailTextPicture("cannot write the text picture for");
    std::ifstream in(path, std::ios::binary);
    std::vector<std::uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    std::filesystem::remove(path);
    return bytes;
}

TextPicture DrawTextPicture(const std::string& text, int pixels) { return DrawTextPicture(text, pixels, 1.0f, 1.0f, 1.0f); }

TextPicture DrawTextPicture(const std::string& text, int pixels, float red, float green, float blue)
{
    const Coverage c = Render(text, pixels);
    std::vector<std::uint8_t> rgba(std::size_t(c.width) * std::size_t(c.height) * 4, 0);
    for (int y = 0; y < c.height; ++y) {
        for (int x = 0; x < c.width; ++x) {
            const float text = c.alpha[std::size_t(y) * std::size_t(c.width) + std::size_t(x)] / 255.0f;
            // The shadow at (x, y) is the coverage 3 pixels up and to the left, scaled by 0.7, and
            // it is zero where that falls off the grid.
            const int sx = x - kShadow, sy = y - kShadow;
            const float shadow =
                sx >= 0 && sy >= 0 ? 0.7f * c.alpha[std::size_t(sy) * std::size_t(c.width) + std::size_t(sx)] / 255.0f : 0.0f;
            // Coloured letters over their black shadow.
            const float a = text + shadow * (1.0f - text);
            // The colour is straight, not premultiplied. For example, text 0.5 over full shadow
            // gives s = 0.7, a = 0.85 and lit ≈ 0.588, so white becomes 150 with alpha 217.
            const float lit = a > 0.0f ? text / a : 0.0f;
            std::uint8_t* p = &rgba[(std::size_t(y) * std::size_t(c.width) + std::size_t(x)) * 4];
            p[0] = static_cast<std::uint8_t>(lit * red * 255.0f + 0.5f);
            p[1] = static_cast<std::uint8_t>(lit * green * 255.0f + 0.5f);
            p[2] = static_cast<std::uint8_t>(lit * blue * 255.0f + 0.5f);
            p[3] = static_cast<std::uint8_t>(a * 255.0f + 0.5f);
        }
    }
    return {c.width, c.height, PngBytes(c.width, c.height, rgba)};
}

TextPicture DrawLetters(const std::string& text, int pixels)
{
    // The canvas still carries the shadow room, but no shadow is drawn.
    const LetterPixels letters = DrawLetterPixels(text, pixels, [](int, int) { return std::array<float, 3>{1, 1, 1}; });
    return {letters.width, letters.height, PngBytes(letters.width, letters.height, letters.rgba)};
}

LetterPixels DrawLetterPixels(const std::string& text, int pixels,
                              const std::function<std::array<float, 3>(int, int)>& colour)
{
    const Coverage c = Render(text, pixels);
    LetterPixels out{c.width, c.height, std::vector<std::uint8_t>(std::size_t(c.width) * std::size_t(c.height) * 4)};
    for (int y = 0; y < c.height; ++y) {
        for (int x = 0; x < c.width; ++x) {
            const std::size_t i = std::size_t(y) * std::size_t(c.width) + std::size_t(x);
            const std::array<float, 3> rgb = colour(x, y);
            for (int k = 0; k < 3; ++k)
                out.rgba[i * 4 + std::size_t(k)] = static_cast<std::uint8_t>(std::clamp(rgb[std::size_t(k)], 0.0f, 1.0f) * 255.0f + 0.5f);
            out.rgba[i * 4 + 3] = c.alpha[i];
        }
    }
    return out;
}

// A fresh Face at the same size gives the same advances that Render used.
std::vector<int> LetterEdges(const std::string& text, int pixels) { return Face(pixels).Pens(text); }

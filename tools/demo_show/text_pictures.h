#pragma once
// Text drawn into a picture at build time, as an editor would hand it to the sprite texts:
// white letters with a dark shadow on a clear ground, as PNG bytes.
#include <array>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

struct TextPicture {
    int width = 0;
    int height = 0;
    std::vector<std::uint8_t> png;
};

// One line of Latin text in DejaVu Sans Bold, `pixels` high; stops the tool with a message
// naming the font file when it is missing.
TextPicture DrawTextPicture(const std::string& text, int pixels);
// The same in letters of the colour (0..1 a channel) over their shadow.
TextPicture DrawTextPicture(const std::string& text, int pixels, float red, float green, float blue);

// The same line as white letters alone, for objects that draw their own shadow.
TextPicture DrawLetters(const std::string& text, int pixels);

// Letters alone as straight RGBA bytes, top row first: each pixel colour(x, y) (0..1 a
// channel, x and y in pixels) with the glyphs' coverage as its alpha.
struct LetterPixels {
    int width = 0;
    int height = 0;
    std::vector<std::uint8_t> rgba;
};
LetterPixels DrawLetterPixels(const std::string& text, int pixels,
                              const std::function<std::array<float, 3>(int, int)>& colour);

// Where each letter of DrawLetters' line starts, in pixels from the picture's left edge, with
// one more entry where the last letter ends.
std::vector<int> LetterEdges(const std::string& text, int pixels);

// Straight RGBA bytes, top row first, as PNG bytes.
std::vector<std::uint8_t> PngBytes(int width, int height, const std::vector<std::uint8_t>& rgba);

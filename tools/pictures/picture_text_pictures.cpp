#include "pictures/picture_text_pictures.h"

#include <array>
#include <string>

#include "demo_show/text_pictures.h"

namespace pictures {
namespace {

constexpr int kWidth = 512;
constexpr int kHeight = 128;

}  // namespace

Canvas PictureTextLetters()
{
    const std::string words = "Picture text";
    // The largest size whose line fits the picture with a little room.
    LetterPixels letters;
    for (int size = 84; size >= 16; size -= 4) {
        // Gold at the top of the letters running to amber at their foot.
        letters = DrawLetterPixels(words, size, [size](int, int y) {
            const float t = Clamp01(float(y) / (float(size) * 1.2f));
            return std::array<float, 3>{1.0f, 0.92f - 0.4f * t, 0.55f - 0.45f * t};
        });
        if (letters.width <= kWidth - 16 && letters.height <= kHeight - 8) break;
    }
    Canvas c(kWidth, kHeight);
    const int left = (kWidth - letters.width) / 2, top = (kHeight - letters.height) / 2;
    for (int y = 0; y < letters.height; ++y) {
        for (int x = 0; x < letters.width; ++x) {
            const int cx = left + x, cy = top + y;
            if (cx < 0 || cy < 0 || cx >= kWidth || cy >= kHeight) continue;
            const std::uint8_t* p = &letters.rgba[(std::size_t(y) * std::size_t(letters.width) + std::size_t(x)) * 4];
            c.At(cx, cy) = Rgba{p[0] / 255.0f, p[1] / 255.0f, p[2] / 255.0f, p[3] / 255.0f};
        }
    }
    return c;
}

Canvas PictureTextPanel()
{
    Canvas c(kWidth, kHeight);
    // A rounded bar of dark blue glass with a pale rim, clear outside.
    const float radius = 0.18f;
    const float aspect = float(kWidth) / float(kHeight);
    c.Fill([&](float u, float v) {
        const float x = std::fabs(u) * aspect, y = std::fabs(v);
        const float dx = std::max(x - (aspect - radius), 0.0f), dy = std::max(y - (1.0f - radius), 0.0f);
        const float outside = std::sqrt(dx * dx + dy * dy) - radius;  // < 0 inside the bar
        const float inside = 1.0f - SmoothStep(-0.02f, 0.0f, outside);
        const float rim = std::exp(-(outside + 0.04f) * (outside + 0.04f) * 2000.0f);
        Rgba colour = Mix(Rgba{0.05f, 0.08f, 0.2f, 0.6f}, Rgba{0.75f, 0.85f, 1.0f, 0.9f}, Clamp01(rim));
        colour.a *= inside;
        return colour;
    });
    return c;
}

}  // namespace pictures

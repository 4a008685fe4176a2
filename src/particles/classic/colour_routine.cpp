/*
 * Colours a particle on each step from its system's colour list. A list that gives one colour for
 * all particles returns it at once; otherwise mode 1 blends the first two colours and other modes
 * pick the nearest entry, both at a position from the particle's age or its fixed random value.
 */
#include "particles/classic/colour_routine.h"

#include <cmath>

#include "framework/helpers/math_helpers.h"

namespace {
constexpr COLORREF kWhite = 0xFFFFFFu;

// c0 + (c1 - c0) x t per byte, truncated; the fourth byte 0.
COLORREF Blend(COLORREF c0, COLORREF c1, float t)
{
    COLORREF out = 0;
    for (int shift = 0; shift < 24; shift += 8) {
        const float a = float((c0 >> shift) & 0xFFu), b = float((c1 >> shift) & 0xFFu);
        const float v = a + (b - a) * t;
        // Clamped before the int conversion so no byte can wrap: blending 0x00 to 0xFF at t 0.5
        // gives 127.
        const int byte = v <= 0.0f ? 0 : v >= 255.0f ? 255 : int(v);
        out |= COLORREF(byte) << shift;
    }
    return out;
}
}  // namespace

float IPR_Color::Position(const CtrlParticle& p) const
{
    float t = r;
    if (block->source.value == 0) {
        const float life = p.LifeLength();
        // A lifetime that is not above 0 gives position 0 instead of dividing.
        t = life > 0.0f ? p.Age() / life : 0.0f;
    }
    if (!std::isfinite(t)) return 0.0f;
    return t < 0.0f ? 0.0f : t > 1.0f ? 1.0f : t;
}

bool IPR_Color::ColourForAll(const ParticleColorParams& block, COLORREF* colour)
{
    const std::vector<COLORREF>& list = block.colours.value;
    if (list.empty()) {
        *colour = kWhite;
        return true;
    }
    if (block.mode.value != 0 && list.size() != 1) return false;
    *colour = list.front();
    return true;
}

COLORREF IPR_Color::ColourFor(const CtrlParticle& p) const
{
    COLORREF all;
    if (ColourForAll(*block, &all)) return all;
    const std::vector<COLORREF>& list = block->colours.value;
    const int mode = block->mode.value;
    const float t = Position(p);
    if (mode == 1) return Blend(list[0], list[1], t);
    const int last = int(list.size()) - 1;
    // Four colours (last 3) at t 0.6 give 1.8, which rounds to entry 2; the clamp keeps k inside
    // the list.
    int k = RoundFloatToInt(float(last) * t);
    k = k < 0 ? 0 : k > last ? last : k;
    return list[std::size_t(k)];
}

bool IPR_Color::Step(float, CtrlParticle& p)
{
    p.colour = ColourFor(p);
    return true;
}

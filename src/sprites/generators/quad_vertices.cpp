/*
 * Fills the four PCT vertices of a generator quad in strip order. The two corner layouts write
 * position, white colour and texture coordinates together; the segment layout writes positions
 * only, leaving uv and colour to the caller, who may overwrite them with a PackGeneratorColour
 * value.
 */
#include "sprites/generators/quad_vertices.h"

namespace {

void Put(DX_V::PCT& v, const D3DXVECTOR3& p, float u, float tv)
{
    v.x = p.x;
    v.y = p.y;
    v.z = p.z;
    v.colour = 0xFFFFFFFFu;
    v.u = u;
    v.v = tv;
}

std::uint32_t ColourByte(float x)
{
    if (x >= 1.0f) return 255u;
    // The negated test also sends NaN to 0, since every comparison with NaN is false.
    if (!(x > 0.0f)) return 0u;
    // Rounds to nearest: 0.5 gives 127.5 + 0.5 = 128.
    return static_cast<std::uint32_t>(x * 255.0f + 0.5f);
}

}  // namespace

void SetQuadVerticesPCT(GeneratorQuad& out, const D3DXVECTOR3& c, float w, float h)
{
    const float hw = w / 2.0f, hh = h / 2.0f;
    Put(out[0], D3DXVECTOR3(c.x - hw, c.y + hh, c.z), 0.0f, 1.0f);
    Put(out[1], D3DXVECTOR3(c.x - hw, c.y - hh, c.z), 0.0f, 0.0f);
    Put(out[2], D3DXVECTOR3(c.x + hw, c.y + hh, c.z), 1.0f, 1.0f);
    Put(out[3], D3DXVECTOR3(c.x + hw, c.y - hh, c.z), 1.0f, 0.0f);
}

void SetOrientedQuadVerticesPCT(GeneratorQuad& out, const D3DXVECTOR3& c, const D3DXVECTOR3& U,
                                const D3DXVECTOR3& V, float s)
{
    const float h = s / 2.0f;
    const D3DXVECTOR3 hu = U * h, hv = V * h;
    Put(out[0], c - hu + hv, 0.0f, 1.0f);
    Put(out[1], c - hu - hv, 0.0f, 0.0f);
    Put(out[2], c + hu + hv, 1.0f, 1.0f);
    Put(out[3], c + hu - hv, 1.0f, 0.0f);
}

void SetSegmentQuadPositions(GeneratorQuad& out, const D3DXVECTOR3& A, const D3DXVECTOR3& D, float wA, float wB,
                             float L)
{
    // D turned a quarter to the left in the xy plane, scaled by 0.5 / L, so each corner sits half
    // its width off the line when L is D's length: D (10, 0) with L 10 gives p (0, 0.5). An L of 0
    // divides by zero; BuildRays skips the call then.
    const D3DXVECTOR3 p = D3DXVECTOR3(-D.y, D.x, 0.0f) * 0.5f / L;
    const D3DXVECTOR3 corners[4] = {A + p * wA, A - p * wA, A + D + p * wB, A + D - p * wB};
    for (int i = 0; i < 4; ++i) {
        out[i].x = corners[i].x;
        out[i].y = corners[i].y;
        out[i].z = corners[i].z;
    }
}

std::uint32_t PackGeneratorColour(std::uint32_t colorref, float alpha)
{
    const std::uint32_t r = ColourByte(float(colorref & 0xFFu) / 255.0f);
    const std::uint32_t g = ColourByte(float((colorref >> 8) & 0xFFu) / 255.0f);
    const std::uint32_t b = ColourByte(float((colorref >> 16) & 0xFFu) / 255.0f);
    // Red and blue trade places into ARGB order: COLORREF 0x0000FF (red) at alpha 1 gives
    // 0xFFFF0000.
    return ColourByte(alpha) << 24 | r << 16 | g << 8 | b;
}

#pragma once
// The vertices the generators fill their quad batches with: four PCT vertices in strip
// order per quad, white unless the caller colours them.
#include <cstdint>

#include "platform/d3dx9/math/d3dx9_math.h"
#include "player/render/vertex_formats.h"

using GeneratorQuad = DX_V::PCT[4];

// Axis-aligned quad about c: (-w/2, +h/2) uv (0, 1), (-w/2, -h/2) (0, 0), (+w/2, +h/2) (1, 1),
// (+w/2, -h/2) (1, 0), at c.z.
void SetQuadVerticesPCT(GeneratorQuad& out, const D3DXVECTOR3& c, float w, float h);
// A quad about c along axes U and V, each spanning s: c - hU + hV, c - hU - hV, c + hU + hV,
// c + hU - hV with h = s / 2, uv as above.
void SetOrientedQuadVerticesPCT(GeneratorQuad& out, const D3DXVECTOR3& c, const D3DXVECTOR3& U,
                                const D3DXVECTOR3& V, float s);
// A segment from A along D of length L, widths wA at its start and wB at its end; only the
// positions are written.
void SetSegmentQuadPositions(GeneratorQuad& out, const D3DXVECTOR3& A, const D3DXVECTOR3& D, float wA, float wB,
                             float L);

// A COLORREF (red in the low byte) and an alpha in 0..1 as an ARGB vertex colour, each part
// rounded to the nearest byte and held within 0..255.
std::uint32_t PackGeneratorColour(std::uint32_t colorref, float alpha);

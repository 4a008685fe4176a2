#pragma once
// A pre-transformed, white, textured quad over a whole width x height target as a strip,
// texel centres on pixel centres: what the plain pass and the least layer draw.
#include "platform/d3d9/d3d9.h"

struct FullScreenQuad {
    struct Vertex {
        float x, y, z, rhw;
        D3DCOLOR colour;
        float u, v;
    };
    static constexpr DWORD kFvf = D3DFVF_XYZRHW | D3DFVF_DIFFUSE | D3DFVF_TEX1;

    FullScreenQuad() = default;
    FullScreenQuad(UINT width, UINT height)
    {
        const float w = float(width) - 0.5f, h = float(height) - 0.5f;
        v[0] = {-0.5f, -0.5f, 0.5f, 1, 0xFFFFFFFF, 0, 0};
        v[1] = {w, -0.5f, 0.5f, 1, 0xFFFFFFFF, 1, 0};
        v[2] = {-0.5f, h, 0.5f, 1, 0xFFFFFFFF, 0, 1};
        v[3] = {w, h, 0.5f, 1, 0xFFFFFFFF, 1, 1};
    }
    // Draws it under the device's current states.
    void Draw(IDirect3DDevice9* device) const { device->DrawPrimitiveUP(D3DPT_TRIANGLESTRIP, 2, v, sizeof(Vertex)); }

    Vertex v[4] = {};
};

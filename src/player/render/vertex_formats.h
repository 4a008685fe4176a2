#pragma once
// Vertex layouts of the player's quads and meshes, with their FVF codes.
#include "platform/d3d9/d3d9.h"

// Pre-transformed screen vertex.
struct ScreenVertex {
    static constexpr DWORD kFvf = D3DFVF_XYZRHW | D3DFVF_DIFFUSE;
    float x, y, z, rhw;
    D3DCOLOR colour;
};

// Pre-transformed screen vertex with one texture coordinate.
struct TexturedScreenVertex {
    static constexpr DWORD kFvf = D3DFVF_XYZRHW | D3DFVF_DIFFUSE | D3DFVF_TEX1;
    float x, y, z, rhw;
    D3DCOLOR colour;
    float u, v;
};

// World-space coloured vertex.
struct ColoredVertex {
    static constexpr DWORD kFvf = D3DFVF_XYZ | D3DFVF_DIFFUSE;
    float x, y, z;
    D3DCOLOR colour;
};

// World-space vertex of the grid meshes.
struct PositionUVVertex {
    static constexpr DWORD kFvf = D3DFVF_XYZ | D3DFVF_TEX1;
    float x, y, z, u, v;
};

// Vertex of the loaded .x meshes.
struct LoadedMeshVertex {
    static constexpr DWORD kFvf = D3DFVF_XYZ | D3DFVF_NORMAL | D3DFVF_TEX1;
    float x, y, z, nx, ny, nz, u, v;
};

namespace DX_V {
// Sprite-batch vertex: position, colour, texture coordinate.
struct PCT {
    static constexpr DWORD kFvf = D3DFVF_XYZ | D3DFVF_DIFFUSE | D3DFVF_TEX1;
    float x, y, z;
    D3DCOLOR colour;
    float u, v;
};
}  // namespace DX_V

static_assert(sizeof(ScreenVertex) == 20 && sizeof(TexturedScreenVertex) == 28 && sizeof(ColoredVertex) == 16 &&
              sizeof(PositionUVVertex) == 20 && sizeof(LoadedMeshVertex) == 32 && sizeof(DX_V::PCT) == 24);

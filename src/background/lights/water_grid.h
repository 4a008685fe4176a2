#pragma once
// The ripple surface of the water-ring light: a height field relaxed by a damped wave step
// four times a frame, disturbed by random drops, and rewritten every frame as a lit vertex
// grid whose texture coordinates follow rays refracted by the surface.
#include <cstdint>
#include <vector>

#include "platform/d3d9/d3d9.h"
#include "platform/d3dx9/math/d3dx9_math.h"

struct WaterCell {
    float h = 0.0f;
    float v = 0.0f;
};

// 256 entries for the cosine i / 256 between the eye direction and the surface normal.
struct WaterRefractionTable {
    struct Entry {
        float t0 = 0.0f, t1 = 0.0f;
        D3DCOLOR colour = 0;
    };
    void Fill();
    Entry entries[256];
};

// The one table of the program, filled on first use.
const WaterRefractionTable& SharedWaterRefractionTable();

struct WaterVertex {
    static constexpr DWORD kFvf = D3DFVF_XYZ | D3DFVF_NORMAL | D3DFVF_DIFFUSE | D3DFVF_TEX1;
    float x, y, z, nx, ny, nz;
    D3DCOLOR diffuse;
    float u, v;
};
static_assert(sizeof(WaterVertex) == 36 && WaterVertex::kFvf == 0x152);

struct WaterGridSize {
    std::uint32_t cols = 4, rows = 4;
};

// aspect when it is a positive number, else fallback when that is, else 3:4.
float WaterAspect(float aspect, float fallback);
// Even columns and rows for a picture of aspect (height / width, positive) and the two
// density percentages: at most 65536 cells (the reach of 16-bit indices), at least 4 each way.
WaterGridSize WaterGridSizeFor(float aspect, std::uint32_t columnDensity, std::uint32_t rowDensity);

// The triangle strip that winds round a cols x rows grid ring by ring, inwards: count indices
// in 16 bits, those not below the vertex count replaced by 0.
std::vector<std::uint16_t> WaterSpiralStrip(std::uint32_t cols, std::uint32_t rows, std::uint32_t count);

class WaterGrid {
public:
    // The buffers it lacks, or whose grid size no longer holds: the index strip and the
    // dynamic vertex buffer. Buffers of the current size are kept (every Step rewrites the
    // vertices), so a light activated again makes nothing.
    HRESULT CreateBuffers();
    void ReleaseBuffers();
    // A random drop on an inner cell: its velocity and its eight neighbours' lowered by s in total.
    void Drop();
    // Four relaxation passes, then the vertices rewritten for the eye point.
    HRESULT Step(const D3DXVECTOR3& eye);
    // One damped wave pass over the heights of the previous pass.
    void Relax();
    // The vertex at (x, h, z) with normal n seen from eye: refraction colour and texture.
    WaterVertex MakeVertex(float x, float h, float z, const D3DXVECTOR3& n, const D3DXVECTOR3& eye) const;
    // A grid of cols x rows zeroed cells (no buffers made here).
    void Resize(std::uint32_t newCols, std::uint32_t newRows);
    bool HasCells() const { return cols >= 3 && rows >= 3 && cells.size() == cellCount; }
    WaterCell& At(std::uint32_t col, std::uint32_t row) { return cells[std::size_t(row) * cols + col]; }

    float width = 1.0f;
    float height = 30.0f;
    float uScale = 1.0f;
    float vScale = 1.0f;
    float mean = 0.0f;
    std::uint32_t indexCount = 32;
    std::uint32_t vertexCount = 16;
    std::vector<WaterCell> cells;
    const WaterRefractionTable* refraction = nullptr;
    std::uint32_t cols = 4, rows = 4, cellCount = 16;
    ComPtr<IDirect3DIndexBuffer9> indexBuffer;
    ComPtr<IDirect3DVertexBuffer9> vertexBuffer;
    std::uint32_t bufferCols = 0, bufferRows = 0;  // the grid size the buffers were made for
    float timeFactor = 1.0f;
    float dropStrength = 0.5f;
    float damping = 0.99f;
    float depth = 0.2f;
};

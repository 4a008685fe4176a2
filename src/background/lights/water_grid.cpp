/*
 * Simulates and draws a rippling water surface. WaterGridSizeFor picks an even grid from an aspect
 * and two densities, and Resize zeroes that many cells. CreateBuffers then makes a 16-bit index
 * buffer holding WaterSpiralStrip's strip and a dynamic vertex buffer, and records the grid size
 * they were made for. Drop pushes a random inner cell down. Each Step runs Relax four times, then
 * rewrites every vertex through MakeVertex. MakeVertex picks a refraction table entry by the
 * cosine between the eye and the normal, which gives the vertex alpha and a bent ray for the
 * texture coordinates. Resize must come before CreateBuffers, which sizes both buffers from cols
 * and rows.
 */
#include "background/lights/water_grid.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "platform/win32/crt_rand.h"
#include "player/render/render_device.h"

namespace {

// 65536 cells keeps every vertex index within 0..65535, the reach of D3DFMT_INDEX16.
constexpr std::uint32_t kMaxCells = 65536;
constexpr std::uint32_t kMaxSide = 16384;

// v truncated into 0..kMaxSide (NaN gives 0).
std::uint32_t SideFrom(double v)
{
    // The comparison is false for NaN, zero and negatives, so all of them give 0 rather than an
    // undefined float-to-integer conversion.
    if (!(v > 0.0)) return 0;
    return std::uint32_t(std::min(v, double(kMaxSide)));
}

float Dot(const D3DXVECTOR3& a, const D3DXVECTOR3& b) { return a.x * b.x + a.y * b.y + a.z * b.z; }

D3DXVECTOR3 Normalized(const D3DXVECTOR3& v)
{
    const float length = std::sqrt(Dot(v, v));
    return length > 0.0f ? D3DXVECTOR3(v.x / length, v.y / length, v.z / length) : v;
}

// The refraction table entry for the cosine c rounded to 1/255: a negative cosine (a surface
// tilted away from the eye) takes the edge-on entry 0, and so does NaN, which a surface whose
// heights ran away from hostile tuning values reaches; converting NaN to int is undefined.
int RefractionIndex(float c)
{
    const float scaled = c * 255.0f;
    if (!(scaled > 0.0f)) return 0;
    if (scaled >= 255.0f) return 255;
    return int(std::nearbyint(scaled));
}

}  // namespace

void WaterRefractionTable::Fill()
{
    for (int i = 0; i < 256; ++i) {
        // i / 256 keeps c at most 255/256, so si never reaches 0 and the division for t1 stays
        // finite; at i = 0, si is 1 and st is 1/1.333.
        const float c = float(i) / 256.0f;
        const float si = std::sin(std::acos(c));
        // st is the incoming sine divided by 1.333, as in Snell's law; t0 and t1 are the factors
        // MakeVertex uses to build the bent ray R = (V + t0 n) t1.
        const float st = si / 1.333f;
        Entry& e = entries[i];
        e.t0 = 1.333f * std::cos(std::asin(st)) - c;
        e.t1 = -(st / si);
        const std::uint32_t a = std::uint32_t(255 - i);
        // Only the alpha byte is set. With a = 255 - i, i = 0 gives 255³ >> 16 = 253 and i = 255
        // gives 0, so surfaces seen edge-on come out nearly opaque and those facing the eye
        // transparent.
        e.colour = D3DCOLOR(((a * a * a) >> 16) & 0xFF) << 24;
    }
}

const WaterRefractionTable& SharedWaterRefractionTable()
{
    static const WaterRefractionTable table = [] {
        WaterRefractionTable t;
        t.Fill();
        return t;
    }();
    return table;
}

float WaterAspect(float aspect, float fallback)
{
    auto usable = [](float a) { return a > 0.0f && std::isfinite(a); };
    return usable(aspect) ? aspect : usable(fallback) ? fallback : 0.75f;
}

WaterGridSize WaterGridSizeFor(float aspect, std::uint32_t columnDensity, std::uint32_t rowDensity)
{
    const float w = 30.0f / aspect;
    // In 64 bits and capped: a stored density near 2^32 would pass every 32-bit range.
    const std::uint32_t raw = SideFrom(double((1.0f + float(columnDensity) * 0.01f) * 128.0f));
    WaterGridSize size;
    size.cols = raw & ~1u;
    // Example: aspect 0.75 with both densities 0 gives raw = 128, so cols = 128 and rows = 0.75 ×
    // 128 = 96, which is 12288 cells; & ~1u clears the low bit to keep sides even.
    size.rows = SideFrom(double((30.0f / w) * float(raw) * (1.0f + float(rowDensity) * 0.01f))) & ~1u;
    // Too few to hold an inner cell for the drops: the smallest even grid that does.
    size.rows = std::max(size.rows, 4u);
    size.cols = std::max(size.cols, 4u);
    // Example: densities 100 and 100 at aspect 1 give 256 × 512 = 131072 cells, so cols becomes
    // 65536 / 512 = 128; rows is at most 16384, so cols stays at least 4.
    if (std::uint64_t(size.cols) * size.rows > kMaxCells) size.cols = (kMaxCells / size.rows) & ~1u;
    return size;
}

std::vector<std::uint16_t> WaterSpiralStrip(std::uint32_t cols, std::uint32_t rows, std::uint32_t count)
{
    std::vector<std::uint16_t> out;
    out.reserve(count);
    // a and b are the columns and rows left in the current ring, and r and k the row and column
    // being walked. Each leg pairs a vertex with its inner neighbour, going right along the top,
    // down the right, left along the bottom and up the left.
    const std::int64_t W = cols;
    auto pair = [&](std::int64_t first, std::int64_t second) {
        for (std::int64_t i : {first, second})
            if (out.size() < count) out.push_back(std::uint16_t(std::uint64_t(i) & 0xFFFF));
    };
    std::int64_t a = cols, b = rows, r = 0, k = 0;
    // Example 4 × 4 with count 32: the outer ring gives 8 + 6 + 6 + 4 = 24 indices, and the inner
    // 2 × 2 ring adds 4, 2 and 2 to reach exactly 32.
    while (out.size() < count) {
        const std::size_t before = out.size();
        if (a > 0) {
            for (std::int64_t i = 0; i < a; ++i, ++k) pair(r * W + k, (r + 1) * W + k);
            ++r, --k;
        }
        if (b > 1) {
            for (std::int64_t i = 0; i < b - 1; ++i, ++r) pair(r * W + k, r * W + k - 1);
            --r, --k;
        }
        if (a > 1) {
            for (std::int64_t i = 0; i < a - 1; ++i, --k) pair(r * W + k, (r - 1) * W + k);
            --r, ++k;
        }
        if (b > 2) {
            for (std::int64_t i = 0; i < b - 2; ++i, --r) pair(r * W + k, r * W + k + 1);
            ++r, ++k;
        }
        a -= 2;
        b -= 2;
        // Odd sizes run out of rings before the count: the rest stays 0.
        if (out.size() == before) break;
    }
    out.resize(count, 0);
    // Any index not below cols × rows becomes 0, so the strip never addresses past the vertex
    // buffer.
    const std::uint64_t vertices = std::uint64_t(cols) * rows;
    for (std::uint16_t& i : out)
        if (i >= vertices) i = 0;
    return out;
}

void WaterGrid::Resize(std::uint32_t newCols, std::uint32_t newRows)
{
    cols = newCols;
    rows = newRows;
    cellCount = cols * rows;
    vertexCount = cellCount;
    indexCount = 2 * cellCount;
    cells.assign(cellCount, WaterCell{});
}

HRESULT WaterGrid::CreateBuffers()
{
    IDirect3DDevice9* d = GetRenderDevice();
    if (!d) return D3DERR_INVALIDCALL;
    if (bufferCols != cols || bufferRows != rows) ReleaseBuffers();
    HRESULT hr = D3D_OK;
    if (!indexBuffer) {
        // The byte size is 2 × indexCount because each index takes 16 bits; a lock with offset 0
        // and size 0 maps the whole buffer.
        hr = d->CreateIndexBuffer(2 * indexCount, 0, D3DFMT_INDEX16, D3DPOOL_DEFAULT, indexBuffer.ReleaseAndGetAddressOf(),
                                  nullptr);
        void* data = nullptr;
        if (SUCCEEDED(hr)) hr = indexBuffer->Lock(0, 0, &data, 0);
        if (SUCCEEDED(hr)) {
            const std::vector<std::uint16_t> strip = WaterSpiralStrip(cols, rows, indexCount);
            std::memcpy(data, strip.data(), strip.size() * sizeof(std::uint16_t));
            indexBuffer->Unlock();
        }
    }
    if (SUCCEEDED(hr) && !vertexBuffer)
        hr = d->CreateVertexBuffer(UINT(sizeof(WaterVertex)) * vertexCount, D3DUSAGE_DYNAMIC, WaterVertex::kFvf,
                                   D3DPOOL_DEFAULT, vertexBuffer.ReleaseAndGetAddressOf(), nullptr);
    // A buffer left half made is made again next time.
    if (FAILED(hr)) {
        ReleaseBuffers();
        return hr;
    }
    // The size is recorded only once both buffers exist, so after a failure bufferCols is 0 and
    // the next call compares unequal.
    bufferCols = cols;
    bufferRows = rows;
    return D3D_OK;
}

void WaterGrid::ReleaseBuffers()
{
    indexBuffer.Reset();
    vertexBuffer.Reset();
    bufferCols = bufferRows = 0;
}

void WaterGrid::Drop()
{
    if (!HasCells()) return;
    // x lies in 1..cols - 2, and y likewise, so all eight neighbours exist; HasCells keeps cols -
    // 2 at least 1, so the modulo never divides by zero.
    const std::uint32_t x = std::uint32_t(crt::rand()) % (cols - 2) + 1;
    const std::uint32_t y = std::uint32_t(crt::rand()) % (rows - 2) + 1;
    const float s = dropStrength;
    At(x, y).v -= s * 0.25f;
    for (const auto& [dx, dy] : {std::pair{-1, 0}, std::pair{1, 0}, std::pair{0, -1}, std::pair{0, 1}})
        At(x + dx, y + dy).v -= s * 0.125f;
    for (const auto& [dx, dy] : {std::pair{-1, -1}, std::pair{1, 1}, std::pair{1, -1}, std::pair{-1, 1}})
        At(x + dx, y + dy).v -= s * 0.0625f;
}

void WaterGrid::Relax()
{
    if (!HasCells()) return;
    float sum = 0.0f;
    for (std::uint32_t r = 0; r < rows; ++r) {
        for (std::uint32_t c = 0; c < cols; ++c) {
            WaterCell& cell = At(c, r);
            // Border cells are reset every pass and never computed, so the neighbour reads below
            // only run for inner cells, all of whose eight neighbours exist.
            if (r == 0 || c == 0 || r == rows - 1 || c == cols - 1) {
                cell.h = cell.v = 0.0f;
                continue;
            }
            const float diagonal = At(c - 1, r - 1).h + At(c + 1, r - 1).h + At(c - 1, r + 1).h + At(c + 1, r + 1).h;
            const float side = At(c - 1, r).h + At(c, r - 1).h + At(c + 1, r).h + At(c, r + 1).h;
            // Diagonals weigh 1/12 and sides 1/6, so the eight weights sum to 1 and a flat
            // neighbourhood averages to its own height.
            const float average = diagonal * 0.083333336f + side * 0.16666667f;
            // Heights don't change in this loop, so every cell reads the previous pass's heights
            // whatever the scan order.
            cell.v = (average - cell.h) * 0.25f + damping * cell.v;
            sum += cell.h + cell.v;
        }
    }
    // The divisor counts the border cells too. With timeFactor 1 the new heights then sum to zero,
    // so drops, which only lower cells, don't sink the surface.
    mean = sum / float(cellCount);
    for (WaterCell& cell : cells) cell.h = cell.h + cell.v * timeFactor - mean;
}

WaterVertex WaterGrid::MakeVertex(float x, float h, float z, const D3DXVECTOR3& n, const D3DXVECTOR3& eye) const
{
    WaterVertex out{x, h, z, n.x, n.y, n.z, 0u, 0.0f, 0.0f};
    const D3DXVECTOR3 V = Normalized(D3DXVECTOR3(eye.x - x, eye.y - h, eye.z - z));
    const int k = RefractionIndex(Dot(V, n));
    const WaterRefractionTable::Entry& e = (refraction ? *refraction : SharedWaterRefractionTable()).entries[k];
    out.diffuse = e.colour;
    const D3DXVECTOR3 R((V.x + e.t0 * n.x) * e.t1, (V.y + e.t0 * n.y) * e.t1, (V.z + e.t0 * n.z) * e.t1);
    const D3DXVECTOR3 P(x, h - 20.0f, z);
    const float b = Dot(R, P) * 2.0f;
    // P is the vertex moved 20 down. t solves |P + tR|² = 35² as a quadratic with leading
    // coefficient 1, taking the larger root (sqrt(disc) - b) / 2, then is scaled by depth.
    const float discriminant = b * b - 4.0f * (Dot(P, P) - 1225.0f);
    // A ray that misses the sphere of radius 35 is not bent.
    const float t = discriminant < 0.0f ? 0.0f : (std::sqrt(discriminant) - b) * 0.5f * depth;
    const float F = 1.0f - depth * 0.05f;
    // With t = 0 and F = 1, x from -width/2 to width/2 maps u onto 0..1, since uScale is 1/width;
    // F = 1 - 0.05 depth, for example 0.99 at depth 0.2, shrinks the map toward its centre.
    out.u = F * (x + t * R.x) * uScale + 0.5f;
    out.v = (z + t * R.z) * vScale * F + 0.5f;
    return out;
}

HRESULT WaterGrid::Step(const D3DXVECTOR3& eye)
{
    if (!HasCells()) return D3D_OK;
    for (int pass = 0; pass < 4; ++pass) Relax();
    if (!vertexBuffer) return D3D_OK;
    void* data = nullptr;
    const HRESULT hr = vertexBuffer->Lock(0, UINT(sizeof(WaterVertex)) * vertexCount, &data, 0);
    if (FAILED(hr)) return hr;
    auto* out = static_cast<WaterVertex*>(data);
    const float dx = width / float(cols - 1), dz = height / float(rows - 1);
    float z = -height * 0.5f;
    for (std::uint32_t r = 0; r < rows; ++r) {
        float x = -width * 0.5f;
        // Neighbours wrap around at the edges for the normal only, so an edge vertex takes slopes
        // from the opposite side.
        const std::uint32_t up = r == 0 ? rows - 1 : r - 1, down = r + 1 == rows ? 0 : r + 1;
        for (std::uint32_t c = 0; c < cols; ++c) {
            const std::uint32_t left = c == 0 ? cols - 1 : c - 1, right = c + 1 == cols ? 0 : c + 1;
            const float L = At(left, r).h, R = At(right, r).h, U = At(c, up).h, D = At(c, down).h;
            const float UL = At(left, up).h, UR = At(right, up).h, DL = At(left, down).h, DR = At(right, down).h;
            // y is fixed at 1 before normalising, so a flat surface gives (0, 1, 0) and height
            // differences tilt the normal in x and z.
            const D3DXVECTOR3 n = Normalized(D3DXVECTOR3((L - R) + (UL - DR) - (UR - DL), 1.0f,
                                                         (U - D) + (UL - DR) + (UR - DL)));
            out[std::size_t(r) * cols + c] = MakeVertex(x, At(c, r).h, z, n, eye);
            x += dx;
        }
        z += dz;
    }
    vertexBuffer->Unlock();
    return D3D_OK;
}

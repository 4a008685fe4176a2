// Every primitive kind, drawn from buffers and from the caller's arrays, indexed and not, through
// the draw-state record: the draw that made the renderer build something is recorded as its own
// kind, stored and read back as that kind, and rehearsed as one primitive of that kind that
// covers no pixel, after which the caller's own draw paints what it painted without rehearsal.
#include <cstdint>
#include <cstring>
#include <string>
#include <utility>
#include <vector>

#include "platform/d3d9/device_fixture.h"
#include "platform/d3d9/draw_hook.h"
#include "platform/d3d9/draw_rehearsal.h"
#include "platform/d3d9/draw_state_book.h"
#include "platform/d3d9/gl_api.h"

namespace d3d9test {
namespace {

constexpr D3DCOLOR kInk = 0xFF30A050;
constexpr D3DCOLOR kPaper = 0xFF602010;
constexpr std::uint32_t kScope = 3;
// Ample for one rehearsed draw; bounded, so that a draw handed out again and again fails the
// test instead of hanging it.
constexpr double kRehearsalSeconds = 10.0;

// The corners of a 48 x 32 rectangle, a quarter pixel past pixel centres so that no edge or
// line passes through a centre: A top left, B top right, C bottom right, D bottom left.
constexpr ScreenVertex kA{8.25f, 8.25f, 0.5f, 1, kInk}, kB{56.25f, 8.25f, 0.5f, 1, kInk},
    kC{56.25f, 40.25f, 0.5f, 1, kInk}, kD{8.25f, 40.25f, 0.5f, 1, kInk};
const ScreenVertex kCorners[4] = {kA, kB, kC, kD};
// What the indexed draws read: the corners in another order, and the indices of A, B, C, D.
const ScreenVertex kShuffled[4] = {kC, kA, kD, kB};
const std::uint16_t kShuffledIndices[4] = {1, 3, 0, 2};
constexpr UINT kStride = sizeof(ScreenVertex);

// Pixels probed: A's own; the middles of the edges; and inside each of the four triangles the
// diagonals AC and BD cut the rectangle into.
struct Probe {
    const char* name;
    UINT x, y;
};
const Probe kProbes[] = {
    {"corner A", 8, 8},  {"edge AB", 32, 8}, {"edge BC", 56, 24}, {"edge CD", 32, 40}, {"edge DA", 8, 24},
    {"top", 32, 14},     {"right", 48, 24},  {"bottom", 32, 34},  {"left", 16, 24},
};

// A kind drawn over A, B, C, D: the primitives it makes of them, and per probe what it paints
// ('1' ink, '0' paper, '.' not asked: a line's end). Edges along y = 8.25 and x = 8.25 leave the
// pixel centres before them out of a triangle, those along x = 56.25 and y = 40.25 take them in.
struct KindCase {
    D3DPRIMITIVETYPE kind;
    UINT primitives;
    const char* painted;
};
const KindCase kKinds[] = {
    {D3DPT_POINTLIST, 4, "100000000"},      // A, B, C, D
    {D3DPT_LINELIST, 2, ".10100000"},       // AB, CD
    {D3DPT_LINESTRIP, 3, ".11100000"},      // AB, BC, CD
    {D3DPT_TRIANGLELIST, 1, "001001100"},   // ABC: top and right
    {D3DPT_TRIANGLESTRIP, 2, "001101110"},  // ABC, BCD: all but left
    {D3DPT_TRIANGLEFAN, 2, "001101111"},    // ABC, ACD: all four
};

enum class Path { Buffer, IndexedBuffer, UserArrays, IndexedUserArrays };
struct PathCase {
    const char* name;
    Path path;
};
const PathCase kPaths[] = {
    {"buffer", Path::Buffer},
    {"indexed buffer", Path::IndexedBuffer},
    {"user arrays", Path::UserArrays},
    {"indexed user arrays", Path::IndexedUserArrays},
};
bool FromUserArrays(Path path) { return path == Path::UserArrays || path == Path::IndexedUserArrays; }

// A device's buffers for the paths; and what a draw from the caller's arrays does not read: a
// stream-0 buffer of another stride left bound before it, and an element of its layout on
// stream 1.
struct Buffers {
    ComPtr<IDirect3DVertexBuffer9> corners, shuffled, stale;
    ComPtr<IDirect3DIndexBuffer9> indices;
    ComPtr<IDirect3DVertexDeclaration9> withStream1;
};
const D3DVERTEXELEMENT9 kWithStream1[] = {
    {0, 0, D3DDECLTYPE_FLOAT4, D3DDECLMETHOD_DEFAULT, D3DDECLUSAGE_POSITIONT, 0},
    {0, 16, D3DDECLTYPE_D3DCOLOR, D3DDECLMETHOD_DEFAULT, D3DDECLUSAGE_COLOR, 0},
    {1, 0, D3DDECLTYPE_FLOAT2, D3DDECLMETHOD_DEFAULT, D3DDECLUSAGE_TEXCOORD, 0},
    D3DDECL_END(),
};

template <class Buffer>
void Fill(Buffer* buffer, const void* data, UINT size)
{
    void* p = nullptr;
    ASSERT_EQ(buffer->Lock(0, 0, &p, 0), D3D_OK);
    std::memcpy(p, data, size);
    ASSERT_EQ(buffer->Unlock(), D3D_OK);
}

Buffers MakeBuffers(IDirect3DDevice9* device)
{
    Buffers b;
    const std::pair<ComPtr<IDirect3DVertexBuffer9>*, const ScreenVertex*> filled[] = {{&b.corners, kCorners},
                                                                                      {&b.shuffled, kShuffled}};
    for (const auto& [buffer, data] : filled) {
        EXPECT_EQ(device->CreateVertexBuffer(sizeof kCorners, 0, 0, D3DPOOL_MANAGED, buffer->ReleaseAndGetAddressOf(),
                                             nullptr),
                  D3D_OK);
        Fill(buffer->Get(), data, sizeof kCorners);
    }
    EXPECT_EQ(device->CreateVertexBuffer(256, 0, 0, D3DPOOL_MANAGED, b.stale.ReleaseAndGetAddressOf(), nullptr), D3D_OK);
    EXPECT_EQ(device->CreateIndexBuffer(sizeof kShuffledIndices, 0, D3DFMT_INDEX16, D3DPOOL_MANAGED,
                                        b.indices.ReleaseAndGetAddressOf(), nullptr),
              D3D_OK);
    Fill(b.indices.Get(), kShuffledIndices, sizeof kShuffledIndices);
    EXPECT_EQ(device->CreateVertexDeclaration(kWithStream1, b.withStream1.ReleaseAndGetAddressOf()), D3D_OK);
    return b;
}

// What a caller sets before drawing the path.
void Bind(IDirect3DDevice9* device, Path path, const Buffers& b)
{
    if (FromUserArrays(path)) {
        device->SetVertexDeclaration(b.withStream1.Get());
    } else {
        device->SetFVF(kScreenFvf);
    }
    device->SetStreamSource(0, FromUserArrays(path) ? b.stale.Get() : path == Path::Buffer ? b.corners.Get()
                                                                                             : b.shuffled.Get(),
                            0, FromUserArrays(path) ? 2 * kStride : kStride);
    device->SetIndices(path == Path::IndexedBuffer ? b.indices.Get() : nullptr);
}

HRESULT DrawCorners(IDirect3DDevice9* device, Path path, const KindCase& k)
{
    switch (path) {
    case Path::Buffer: return device->DrawPrimitive(k.kind, 0, k.primitives);
    case Path::IndexedBuffer: return device->DrawIndexedPrimitive(k.kind, 0, 0, 4, 0, k.primitives);
    case Path::UserArrays: return device->DrawPrimitiveUP(k.kind, k.primitives, kCorners, kStride);
    case Path::IndexedUserArrays:
        return device->DrawIndexedPrimitiveUP(k.kind, 0, 4, k.primitives, kShuffledIndices, D3DFMT_INDEX16, kShuffled,
                                              kStride);
    }
    return D3DERR_INVALIDCALL;
}

// What the probes of image show, in the form of KindCase::painted ('.' where painted has one).
std::string Painted(const d3d9gl::Image& image, const char* expected)
{
    std::string seen;
    for (std::size_t i = 0; i < std::size(kProbes); ++i) {
        const std::uint32_t pixel = image.pixels[std::size_t(kProbes[i].y) * image.width + kProbes[i].x];
        seen += expected[i] == '.' ? '.' : pixel == kInk ? '1' : pixel == kPaper ? '0' : '?';
    }
    return seen;
}

// Another device beside the test's own, as an earlier run would have made it.
struct EarlierDevice : FlatDeviceTest {
    EarlierDevice() { SetUp(); }
    void TestBody() override {}
    IDirect3DDevice9* Get() const { return device.Get(); }
};

d3d9gl::DrawStateBook& Book(IDirect3DDevice9* device) { return static_cast<d3d9gl::Device*>(device)->DrawStates(); }

// Primitives GL made while device rehearsed scope: no pixel is covered, but each rehearsed draw
// still goes through primitive assembly as its kind, which is what has the renderer build it.
GLuint RehearsedPrimitives(IDirect3DDevice9* device, bool* done)
{
    d3d9gl::MakeDeviceContextCurrent(device);
    GLuint query = 0, primitives = 0;
    glGenQueries(1, &query);
    glBeginQuery(GL_PRIMITIVES_GENERATED, query);
    *done = d3d9gl::RehearseDraws(device, kScope, kRehearsalSeconds);
    d3d9gl::MakeDeviceContextCurrent(device);
    glEndQuery(GL_PRIMITIVES_GENERATED);
    glGetQueryObjectuiv(query, GL_QUERY_RESULT, &primitives);
    glDeleteQueries(1, &query);
    return primitives;
}

using DrawRehearsalPrimitiveTest = FlatDeviceTest;

TEST_F(DrawRehearsalPrimitiveTest, EveryKindIsRecordedStoredAndRehearsedAsItself)
{
    const Buffers buffers = MakeBuffers(device.Get());
    for (const KindCase& k : kKinds) {
        for (const PathCase& p : kPaths) {
            SCOPED_TRACE(std::string(p.name) + ", kind " + std::to_string(k.kind));
            // The first draw on a fresh device builds its program and variant: it is recorded.
            std::vector<std::uint8_t> bytes;
            {
                EarlierDevice earlier;
                const Buffers theirs = MakeBuffers(earlier.Get());
                d3d9gl::SetDrawScope(earlier.Get(), kScope);
                earlier.Get()->Clear(0, nullptr, D3DCLEAR_TARGET, kPaper, 1.0f, 0);
                Bind(earlier.Get(), p.path, theirs);
                ASSERT_EQ(DrawCorners(earlier.Get(), p.path, k), D3D_OK);
                d3d9gl::Image drawn;
                ASSERT_EQ(d3d9gl::ReadBackBuffer(earlier.Get(), &drawn), D3D_OK);
                EXPECT_EQ(Painted(drawn, k.painted), k.painted);
                bytes = d3d9gl::ChangedDrawStates(earlier.Get());
            }
            d3d9gl::DrawStateRecord record;
            ASSERT_TRUE(d3d9gl::ReadDrawStateRecord(bytes, record));
            ASSERT_EQ(record.scopes.size(), 1u);
            ASSERT_EQ(record.scopes[0].draws.size(), 1u);
            const d3d9gl::RecordedDraw& draw = record.scopes[0].draws[0];
            EXPECT_EQ(draw.primitive, k.kind);
            // Each path's own stride; a draw from the caller's arrays reads stream 0 alone.
            EXPECT_EQ(draw.strides[0], kStride);
            ASSERT_EQ(draw.elements.size(), 2u);
            EXPECT_EQ(draw.elements[0].Stream | draw.elements[1].Stream, 0u);
            if (FromUserArrays(p.path)) {
                EXPECT_EQ(draw.strides[1] | draw.strides[2] | draw.strides[3], 0u);
            }

            device->Clear(0, nullptr, D3DCLEAR_TARGET, kPaper, 1.0f, 0);
            Bind(device.Get(), p.path, buffers);
            ASSERT_TRUE(d3d9gl::LoadDrawStates(device.Get(), bytes));
            EXPECT_TRUE(Book(device.Get()).Pending(kScope));
            bool done = false;
            EXPECT_EQ(RehearsedPrimitives(device.Get(), &done), 1u);
            EXPECT_TRUE(done);
            EXPECT_FALSE(Book(device.Get()).Pending(kScope));
            const d3d9gl::Image untouched = ReadBack();
            for (std::uint32_t pixel : untouched.pixels) ASSERT_EQ(Hex(pixel), Hex(kPaper));

            // The caller's draw with what it bound before: as on the device without rehearsal.
            ASSERT_EQ(DrawCorners(device.Get(), p.path, k), D3D_OK);
            EXPECT_EQ(Painted(ReadBack(), k.painted), k.painted);
        }
    }
}

} // namespace
} // namespace d3d9test

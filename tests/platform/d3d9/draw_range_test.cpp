// Draw ranges: every vertex and index a draw would read must lie in what is bound, or the draw
// answers D3DERR_INVALIDCALL and touches nothing (run under AddressSanitizer, a read past a
// caller's array or past a buffer's CPU copy would show here).
#include <cstring>
#include <vector>

#include "platform/d3d9/device_fixture.h"

namespace d3d9test {
namespace {

// Two triangles covering the whole target, as a list of six vertices.
const ScreenVertex kCover[6] = {
    {0, 0, 0.5f, 1, 0xFFFFFFFF},  {64, 0, 0.5f, 1, 0xFFFFFFFF},  {0, 48, 0.5f, 1, 0xFFFFFFFF},
    {64, 0, 0.5f, 1, 0xFFFFFFFF}, {64, 48, 0.5f, 1, 0xFFFFFFFF}, {0, 48, 0.5f, 1, 0xFFFFFFFF}};
// Each vertex is 20 bytes, four position floats and one colour word, so the six vertices of kCover
// fill a 120-byte buffer.
constexpr UINT kStride = sizeof(ScreenVertex);

// None binds no index buffer. Good16 holds 0 to 5, Far16 ends in 1000 and Far32 ends in
// 0xFFFFFFFF, matching the buffers SetUp builds.
enum class Indices { None, Good16, Far16, Far32 };
enum class Call { Draw, DrawIndexed };

// One draw call and the state bound before it. The fields after start have defaults, so a case
// giving only name, call, type, primitives and start is a draw through the whole vertex buffer and
// Good16 that must succeed.
struct RangeCase {
    const char* name;
    Call call;
    D3DPRIMITIVETYPE type;
    UINT primitives;
    UINT start; // start vertex, or start index
    // base, minIndex and numVertices reach only DrawIndexedPrimitive; a DrawPrimitive case ignores
    // them.
    INT base = 0;
    UINT minIndex = 0;
    UINT numVertices = 6;
    // streamOffset and stride go to SetStreamSource, and stream false binds no vertex buffer at
    // all.
    UINT streamOffset = 0;
    UINT stride = kStride;
    bool stream = true;
    Indices indices = Indices::Good16;
    DWORD fvf = kScreenFvf;
    HRESULT expected = D3D_OK;
};

// SetUp builds one six-vertex buffer and three six-index buffers per test. The cases rebind them
// freely, so each case must set every piece of state it depends on.
class DrawRangeTest : public FlatDeviceTest {
protected:
    void SetUp() override
    {
        FlatDeviceTest::SetUp();
        ASSERT_EQ(device->CreateVertexBuffer(sizeof kCover, 0, kScreenFvf, D3DPOOL_MANAGED,
                                             vertices.ReleaseAndGetAddressOf(), nullptr),
                  D3D_OK);
        // The buffer was created with exactly sizeof kCover bytes, so the whole copy fits.
        Fill(vertices.Get(), kCover, sizeof kCover);
        good16 = MakeIndices(D3DFMT_INDEX16, {0, 1, 2, 3, 4, 5});
        // 1000 still fits in 16 bits, so the narrowing in MakeIndices keeps it; only the second
        // triangle reaches it.
        far16 = MakeIndices(D3DFMT_INDEX16, {0, 1, 2, 3, 4, 1000});
        far32 = MakeIndices(D3DFMT_INDEX32, {0, 1, 2, 3, 4, 0xFFFFFFFF});
    }

    // Locks the whole buffer (offset and size 0) and copies size bytes, so size must not exceed
    // the buffer's length. A failed assertion returns from Fill only, not from the calling test.
    template <class Buffer>
    static void Fill(Buffer* buffer, const void* data, UINT size)
    {
        void* p = nullptr;
        ASSERT_EQ(buffer->Lock(0, 0, &p, 0), D3D_OK);
        std::memcpy(p, data, size);
        ASSERT_EQ(buffer->Unlock(), D3D_OK);
    }

    ComPtr<IDirect3DIndexBuffer9> MakeIndices(D3DFORMAT format, const std::vector<std::uint32_t>& list)
    {
        // Bytes per index: six indices make a 12-byte 16-bit buffer or a 24-byte 32-bit one.
        const UINT size = format == D3DFMT_INDEX32 ? 4 : 2;
        ComPtr<IDirect3DIndexBuffer9> ib;
        EXPECT_EQ(device->CreateIndexBuffer(UINT(list.size()) * size, 0, format, D3DPOOL_MANAGED,
                                            ib.ReleaseAndGetAddressOf(), nullptr),
                  D3D_OK);
        std::vector<std::uint8_t> bytes(list.size() * size);
        for (size_t i = 0; i < list.size(); ++i) {
            if (size == 2) {
                // The value is cut to its low 16 bits here; every 16-bit list used fits.
                std::uint16_t v = std::uint16_t(list[i]);
                std::memcpy(&bytes[i * 2], &v, 2);
            } else {
                std::memcpy(&bytes[i * 4], &list[i], 4);
            }
        }
        Fill(ib.Get(), bytes.data(), UINT(bytes.size()));
        return ib;
    }

    // Get() hands back the member's pointer, so the buffers stay owned by the fixture.
    IDirect3DIndexBuffer9* IndexBufferFor(Indices which)
    {
        switch (which) {
        case Indices::Good16: return good16.Get();
        case Indices::Far16: return far16.Get();
        case Indices::Far32: return far32.Get();
        // Indices::None ends here, so SetIndices gets null and an indexed draw has no index
        // buffer.
        default: return nullptr;
        }
    }

    // A refused draw must leave the target as the clear left it.
    void ExpectUntouched(const char* name)
    {
        // Only the centre pixel is read. Both triangles of kCover cover it, so any drawn triangle
        // would turn it white. The caller must have cleared to opaque black first.
        d3d9gl::Image image = ReadBack();
        EXPECT_EQ(Hex(image.At(32, 24)), "FF000000") << name;
    }

    ComPtr<IDirect3DVertexBuffer9> vertices;
    ComPtr<IDirect3DIndexBuffer9> good16, far16, far32;
};

TEST_F(DrawRangeTest, BufferDrawsReadOnlyWhatIsBound)
{
    // A list of n triangles reads 3n vertices and a strip reads n + 2, all from a buffer of six.
    // 0x55555556 * 3 wraps in 32 bits to 2, and 0xFFFFFFFF + 2 wraps to 1, so those cases must be
    // refused even though the wrapped counts would fit.
    const HRESULT bad = D3DERR_INVALIDCALL;
    // Traced: "one vertex past the end" reads vertices 4, 5 and 6. An offset of one stride leaves
    // 100 bytes, five vertices, so start 2 with one triangle fits but two triangles from 0 do not.
    // Stride 40 from start 1 puts vertex 3 at byte 120, the end of the data. Base 1 moves index 5
    // to vertex 6, and base -1 moves index 0 below vertex 0. In "declared range inside", indices
    // 3, 4 and 5 lie within minIndex 2 plus 4 vertices.
    const RangeCase cases[] = {
        {"list of all six", Call::Draw, D3DPT_TRIANGLELIST, 2, 0},
        {"last triangle ends at the end", Call::Draw, D3DPT_TRIANGLELIST, 1, 3},
        {"one vertex past the end", Call::Draw, D3DPT_TRIANGLELIST, 1, 4, 0, 0, 6, 0, kStride, true, Indices::None,
         kScreenFvf, bad},
        {"strip of six", Call::Draw, D3DPT_TRIANGLESTRIP, 4, 0},
        {"strip of seven", Call::Draw, D3DPT_TRIANGLESTRIP, 5, 0, 0, 0, 6, 0, kStride, true, Indices::None,
         kScreenFvf, bad},
        {"start vertex at the top of UINT", Call::Draw, D3DPT_TRIANGLELIST, 1, 0xFFFFFFFF, 0, 0, 6, 0, kStride, true,
         Indices::None, kScreenFvf, bad},
        {"list count wrapping to 2 vertices", Call::Draw, D3DPT_TRIANGLELIST, 0x55555556, 0, 0, 0, 6, 0, kStride,
         true, Indices::None, kScreenFvf, bad},
        {"strip count wrapping to 1 vertex", Call::Draw, D3DPT_TRIANGLESTRIP, 0xFFFFFFFF, 0, 0, 0, 6, 0, kStride,
         true, Indices::None, kScreenFvf, bad},
        {"stream offset leaves five vertices", Call::Draw, D3DPT_TRIANGLELIST, 1, 2, 0, 0, 6, kStride, kStride,
         true, Indices::None},
        {"stream offset leaves too few", Call::Draw, D3DPT_TRIANGLELIST, 2, 0, 0, 0, 6, kStride, kStride, true,
         Indices::None, kScreenFvf, bad},
        {"stride wider than the data", Call::Draw, D3DPT_TRIANGLELIST, 1, 1, 0, 0, 6, 0, 2 * kStride, true,
         Indices::None, kScreenFvf, bad},
        {"zero stride repeats one vertex", Call::Draw, D3DPT_TRIANGLELIST, 2, 0, 0, 0, 6, 0, 0, true,
         Indices::None},
        {"no stream", Call::Draw, D3DPT_TRIANGLELIST, 1, 0, 0, 0, 6, 0, kStride, false, Indices::None, kScreenFvf,
         bad},
        {"no FVF", Call::Draw, D3DPT_TRIANGLELIST, 1, 0, 0, 0, 6, 0, kStride, true, Indices::None, 0, bad},
        {"unknown primitive type", Call::Draw, D3DPRIMITIVETYPE(0), 1, 0, 0, 0, 6, 0, kStride, true, Indices::None,
         kScreenFvf, bad},

        {"indexed list of all six", Call::DrawIndexed, D3DPT_TRIANGLELIST, 2, 0},
        {"indexed last triangle", Call::DrawIndexed, D3DPT_TRIANGLELIST, 1, 3},
        {"start index past the indices", Call::DrawIndexed, D3DPT_TRIANGLELIST, 1, 4, 0, 0, 6, 0, kStride, true,
         Indices::Good16, kScreenFvf, bad},
        {"indexed count wrapping", Call::DrawIndexed, D3DPT_TRIANGLELIST, 0x55555556, 0, 0, 0, 6, 0, kStride, true,
         Indices::Good16, kScreenFvf, bad},
        {"base vertex pushes index 5 out", Call::DrawIndexed, D3DPT_TRIANGLELIST, 2, 0, 1, 0, 5, 0, kStride, true,
         Indices::Good16, kScreenFvf, bad},
        {"negative base vertex", Call::DrawIndexed, D3DPT_TRIANGLELIST, 1, 0, -1, 1, 3, 0, kStride, true,
         Indices::Good16, kScreenFvf, bad},
        {"base vertex at the top of INT", Call::DrawIndexed, D3DPT_TRIANGLELIST, 1, 0, 0x7FFFFFFF, 0, 3, 0, 0, true,
         Indices::Good16, kScreenFvf, bad},
        {"declared range inside", Call::DrawIndexed, D3DPT_TRIANGLELIST, 1, 3, 0, 2, 4},
        {"declared range past the end", Call::DrawIndexed, D3DPT_TRIANGLELIST, 1, 0, 0, 3, 4, 0, kStride, true,
         Indices::Good16, kScreenFvf, bad},
        {"declared range with base vertex past the end", Call::DrawIndexed, D3DPT_TRIANGLELIST, 1, 0, 2, 0, 5, 0,
         kStride, true, Indices::Good16, kScreenFvf, bad},
        {"16-bit index far past the vertices", Call::DrawIndexed, D3DPT_TRIANGLELIST, 2, 0, 0, 0, 6, 0, kStride, true,
         Indices::Far16, kScreenFvf, bad},
        {"first triangle of that buffer is fine", Call::DrawIndexed, D3DPT_TRIANGLELIST, 1, 0, 0, 0, 3, 0, kStride,
         true, Indices::Far16},
        {"32-bit index 0xFFFFFFFF", Call::DrawIndexed, D3DPT_TRIANGLELIST, 2, 0, 0, 0, 6, 0, kStride, true,
         Indices::Far32, kScreenFvf, bad},
        {"no index buffer", Call::DrawIndexed, D3DPT_TRIANGLELIST, 1, 0, 0, 0, 3, 0, kStride, true, Indices::None,
         kScreenFvf, bad},
        {"indexed without a stream", Call::DrawIndexed, D3DPT_TRIANGLELIST, 1, 0, 0, 0, 3, 0, kStride, false,
         Indices::Good16, kScreenFvf, bad},
    };
    for (const RangeCase& c : cases) {
        // Each case starts from a black target, so ExpectUntouched can catch a refused draw that
        // still wrote pixels.
        device->Clear(0, nullptr, D3DCLEAR_TARGET, 0xFF000000, 1.0f, 0);
        device->SetFVF(c.fvf);
        // FVF, stream and indices are rebound on every pass because the previous case leaves its
        // own behind.
        device->SetStreamSource(0, c.stream ? vertices.Get() : nullptr, c.streamOffset, c.stride);
        device->SetIndices(IndexBufferFor(c.indices));
        HRESULT hr = c.call == Call::Draw
                         ? device->DrawPrimitive(c.type, c.start, c.primitives)
                         : device->DrawIndexedPrimitive(c.type, c.base, c.minIndex, c.numVertices, c.start,
                                                        c.primitives);
        EXPECT_EQ(hr, c.expected) << c.name;
        // Accepted cases are not read back here; only refusals are checked for stray pixels.
        if (c.expected != D3D_OK) ExpectUntouched(c.name);
    }
    // The checks did not get in the way of a plain draw.
    device->Clear(0, nullptr, D3DCLEAR_TARGET, 0xFF000000, 1.0f, 0);
    // The last case left no stream bound, so stream and FVF are restored before the plain draw.
    device->SetFVF(kScreenFvf);
    device->SetStreamSource(0, vertices.Get(), 0, kStride);
    ASSERT_EQ(device->DrawPrimitive(D3DPT_TRIANGLELIST, 0, 2), D3D_OK);
    EXPECT_EQ(Hex(ReadBack().At(32, 24)), "FFFFFFFF");
}

// The index range of a draw is checked against what the buffer holds now, however often
// the same range was drawn before, including writes through a lock still open.
TEST_F(DrawRangeTest, IndicesWrittenBetweenDrawsAreCheckedAgain)
{
    // Every draw below uses the same range: base 0, vertices 0 to 5 and indices 0 to 5.
    device->SetFVF(kScreenFvf);
    device->SetStreamSource(0, vertices.Get(), 0, kStride);
    device->SetIndices(good16.Get());
    auto draw = [&] { return device->DrawIndexedPrimitive(D3DPT_TRIANGLELIST, 0, 0, 6, 0, 2); };
    // Two identical passes come first, so any bounds kept from an earlier draw of this range
    // already exist before the buffer changes.
    ASSERT_EQ(draw(), D3D_OK);
    ASSERT_EQ(draw(), D3D_OK);

    void* p = nullptr;
    ASSERT_EQ(good16->Lock(0, 0, &p, 0), D3D_OK);
    auto* index = static_cast<std::uint16_t*>(p);
    // Index 6 names a seventh vertex of a six-vertex buffer. It is written through the open lock.
    index[5] = 6;
    // The draw is refused while the lock is still open, so the check must read the current
    // contents rather than wait for Unlock.
    EXPECT_EQ(draw(), D3DERR_INVALIDCALL);
    index[5] = 5;
    EXPECT_EQ(draw(), D3D_OK);
    index[5] = 1000;
    EXPECT_EQ(draw(), D3DERR_INVALIDCALL);
    // Unlocking with 1000 still in place keeps the draw refused.
    ASSERT_EQ(good16->Unlock(), D3D_OK);
    EXPECT_EQ(draw(), D3DERR_INVALIDCALL);

    const std::uint16_t back = 5;
    // Offset 10 with a 2-byte length is exactly index 5 of the 16-bit buffer, so only that slot
    // goes back to 5.
    ASSERT_EQ(good16->Lock(10, 2, &p, 0), D3D_OK);
    std::memcpy(p, &back, 2);
    ASSERT_EQ(good16->Unlock(), D3D_OK);
    EXPECT_EQ(draw(), D3D_OK);
    // A read-only lock changes nothing: the same answer again.
    ASSERT_EQ(good16->Lock(0, 0, &p, D3DLOCK_READONLY), D3D_OK);
    ASSERT_EQ(good16->Unlock(), D3D_OK);
    EXPECT_EQ(draw(), D3D_OK);
}

// The bounds kept from the last draw of a buffer belong to that draw's start and count: the
// same buffer drawn from another start index, or over more indices, is checked afresh.
TEST_F(DrawRangeTest, TheSameIndexBufferFromAnotherStartIsCheckedAgain)
{
    // Base 0, minIndex 0 and six vertices stay fixed in every case, so only the start index and
    // the triangle count decide each answer.
    device->SetFVF(kScreenFvf);
    device->SetStreamSource(0, vertices.Get(), 0, kStride);
    device->SetIndices(far16.Get()); // 0, 1, 2, 3, 4, 1000
    struct Case {
        UINT startIndex, triangles;
        HRESULT expected;
    };
    // Only triangles that read index 5, the 1000, are refused. Starts 1 and 2 with one triangle
    // stop at index 4.
    const Case cases[] = {
        {0, 1, D3D_OK},             // 0, 1, 2
        {3, 1, D3DERR_INVALIDCALL}, // 3, 4, 1000: same count, another start
        {0, 1, D3D_OK},
        {0, 2, D3DERR_INVALIDCALL}, // same start, more indices
        {1, 1, D3D_OK},             // 1, 2, 3
        {2, 1, D3D_OK},             // 2, 3, 4
        {3, 1, D3DERR_INVALIDCALL},
    };
    for (const Case& c : cases)
        EXPECT_EQ(device->DrawIndexedPrimitive(D3DPT_TRIANGLELIST, 0, 0, 6, c.startIndex, c.triangles), c.expected)
            << "start " << c.startIndex << " triangles " << c.triangles;
}

// User-pointer draws read kCover and the index arrays straight from the caller, so the checks must
// keep every read inside 120 bytes of vertices and six or three indices.
TEST_F(DrawRangeTest, UserPointerDrawsReadOnlyTheCallersArrays)
{
    const std::uint16_t indices[6] = {0, 1, 2, 3, 4, 5};
    // Index 6 is one past the six vertices of kCover.
    const std::uint16_t farIndex[3] = {0, 1, 6};
    struct Case {
        const char* name;
        bool indexed;
        UINT primitives;
        UINT stride;
        UINT minIndex;
        UINT numVertices;
        const std::uint16_t* indexList;
        HRESULT expected;
    };
    const HRESULT bad = D3DERR_INVALIDCALL;
    // Traced: a stride of 16 is shorter than the 20 bytes the FVF needs. Zero stride is refused
    // here, unlike the zero-stride stream accepted in the first test. 0x20000000 triangles make
    // 0x60000000 vertices, which fits in 32 bits but at 20 bytes each lies far past kCover.
    // numVertices 5 leaves index 5 out, and minIndex 0xFFFFFFFF plus 2 wraps to 1.
    const Case cases[] = {
        {"list of six", false, 2, kStride, 0, 0, nullptr, D3D_OK},
        {"stride shorter than a vertex", false, 2, kStride - 4, 0, 0, nullptr, bad},
        {"zero stride", false, 2, 0, 0, 0, nullptr, bad},
        {"count too large to copy", false, 0x20000000, kStride, 0, 0, nullptr, bad},
        {"count wrapping", false, 0x55555556, kStride, 0, 0, nullptr, bad},
        {"indexed list of six", true, 2, kStride, 0, 6, indices, D3D_OK},
        {"index beyond the vertices given", true, 1, kStride, 0, 6, farIndex, bad},
        {"declared vertices too few", true, 2, kStride, 0, 5, indices, bad},
        {"declared range wrapping", true, 1, kStride, 0xFFFFFFFF, 2, indices, bad},
        {"indexed stride shorter than a vertex", true, 2, 8, 0, 6, indices, bad},
    };
    // Set once: both user-pointer calls take their vertex layout from the current FVF, and no case
    // changes it.
    device->SetFVF(kScreenFvf);
    for (const Case& c : cases) {
        device->Clear(0, nullptr, D3DCLEAR_TARGET, 0xFF000000, 1.0f, 0);
        HRESULT hr = c.indexed ? device->DrawIndexedPrimitiveUP(D3DPT_TRIANGLELIST, c.minIndex, c.numVertices,
                                                                c.primitives, c.indexList, D3DFMT_INDEX16, kCover,
                                                                c.stride)
                               : device->DrawPrimitiveUP(D3DPT_TRIANGLELIST, c.primitives, kCover, c.stride);
        EXPECT_EQ(hr, c.expected) << c.name;
        // An accepted draw must also have drawn, turning the centre pixel white.
        if (c.expected == D3D_OK) EXPECT_EQ(Hex(ReadBack().At(32, 24)), "FFFFFFFF") << c.name;
        else ExpectUntouched(c.name);
    }
    // With FVF 0 there is no vertex layout, so even a well-formed user-pointer draw is refused.
    device->SetFVF(0);
    EXPECT_EQ(device->DrawPrimitiveUP(D3DPT_TRIANGLELIST, 2, kCover, kStride), D3DERR_INVALIDCALL);
}

TEST_F(DrawRangeTest, ZeroStrideStreamGivesEveryVertexItsFirstElement)
{
    // Positions from stream 0; one colour for all of them from stream 1 with a zero stride.
    const D3DVERTEXELEMENT9 elements[] = {
        {0, 0, D3DDECLTYPE_FLOAT4, D3DDECLMETHOD_DEFAULT, D3DDECLUSAGE_POSITIONT, 0},
        {1, 0, D3DDECLTYPE_D3DCOLOR, D3DDECLMETHOD_DEFAULT, D3DDECLUSAGE_COLOR, 0},
        D3DDECL_END()};
    // Position comes from offset 0 of stream 0 with stride 20. Each ScreenVertex's own colour at
    // offset 16 is never referenced, so colour comes only from stream 1.
    ComPtr<IDirect3DVertexDeclaration9> decl;
    ASSERT_EQ(device->CreateVertexDeclaration(elements, decl.ReleaseAndGetAddressOf()), D3D_OK);
    // The colour buffer holds one green word followed by red ones a packed read would reach.
    const D3DCOLOR colours[3] = {0xFF00FF00, 0xFFFF0000, 0xFFFF0000};
    ComPtr<IDirect3DVertexBuffer9> colourBuffer;
    // FVF 0, since this buffer holds bare colour words rather than a vertex layout.
    ASSERT_EQ(device->CreateVertexBuffer(sizeof colours, 0, 0, D3DPOOL_MANAGED, colourBuffer.ReleaseAndGetAddressOf(),
                                         nullptr),
              D3D_OK);
    Fill(colourBuffer.Get(), colours, sizeof colours);
    device->SetVertexDeclaration(decl.Get());
    device->SetStreamSource(0, vertices.Get(), 0, kStride);
    // Stride 0 makes vertex i read byte 0 rather than 4i. A packed read would hand vertices 1 and
    // 2 the red words at bytes 4 and 8.
    device->SetStreamSource(1, colourBuffer.Get(), 0, 0);
    device->Clear(0, nullptr, D3DCLEAR_TARGET, 0xFF000000, 1.0f, 0);
    ASSERT_EQ(device->DrawPrimitive(D3DPT_TRIANGLELIST, 0, 2), D3D_OK);
    d3d9gl::Image image = ReadBack();
    // (5, 5) lies in the first triangle and (60, 44) in the second, so both triangles must come
    // out pure green.
    EXPECT_EQ(Hex(image.At(5, 5)), "FF00FF00");
    EXPECT_EQ(Hex(image.At(60, 44)), "FF00FF00");
}

} // namespace
} // namespace d3d9test

/*
 * Tests the mesh builder that the straight-skeleton offset hands out, which writes a triangle band
 * around a polyline into Direct3D 9 vertex and index buffers kept in caller-owned holders. Each
 * test feeds points, runs Build on the skeleton, gets a builder from MakeMeshBuilder for an index
 * and a vertex holder, then calls the builder's Build with running triangle and vertex counters
 * and a per-point callback that gives half width and colour. Device-backed tests read the buffers
 * back through Buffers to check vertices, indices, covered area and growth. FakeBuffer tests
 * inject missing buffers, failed or empty locks, short memory and a missing device, and check that
 * counters, lock balance and holder pointers stay consistent.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <numbers>
#include <stdexcept>
#include <vector>

#include "geometry/offset/loop_line.h"
#include "geometry/offset/offset_test_util.h"
#include "geometry/offset/onion_offseter.h"
#include "geometry/offset/straight_skeleton.h"
#include "geometry/offset/stripe_mesh_builder.h"
#include "platform/d3d9/device_fixture.h"

using offset_test::Pt;
using offset_test::SetLine;

namespace {

// Two distinct colours alternated by point index, so a vertex given the colour of the wrong point
// fails the colour check.
constexpr D3DCOLOR kColours[] = {0xFF102030, 0x80405060};

// perPoint: the same half width everywhere, a colour per point.
ZQI_StripeMeshBuilder::PerPoint Width(float halfWidth) {
  // The width ignores i, while the colour follows i % 2: point 0 gets kColours[0], point 1
  // kColours[1], point 2 kColours[0] again.
  return [halfWidth](int i, float& width, D3DCOLOR& colour) {
    width = halfWidth;
    colour = kColours[i % 2];
  };
}

// The caller's side of a build: holders with buffers made on the device, released at the end.
struct Buffers {
  StripeIndexHolder index;
  StripeVertexHolder vertex;
  // Running counts passed by reference to the builder's Build, which starts appending after them
  // and advances them; Indices reads 3 * triangles entries.
  uint16_t triangles = 0;
  uint16_t vertices = 0;

  // Capacities are counted in elements, not bytes: the vertex buffer holds vertexCapacity
  // StripeVertex records, and the index buffer gets 6 bytes per triangle, that is three 16-bit
  // indices.
  Buffers(IDirect3DDevice9* device, uint32_t vertexCapacity, uint32_t triangleCapacity) {
    EXPECT_EQ(device->CreateVertexBuffer(vertexCapacity * sizeof(StripeVertex), 0, kStripeVertexFvf, D3DPOOL_MANAGED,
                                         &vertex.buffer, nullptr),
              D3D_OK);
    vertex.capacity = vertexCapacity;
    EXPECT_EQ(device->CreateIndexBuffer(triangleCapacity * 6, D3DUSAGE_WRITEONLY, D3DFMT_INDEX16, D3DPOOL_MANAGED,
                                        &index.buffer, nullptr),
              D3D_OK);
    index.capacity = triangleCapacity;
  }
  // Copying is deleted because the destructor releases the buffers, and a copy would release them
  // a second time.
  Buffers(const Buffers&) = delete;
  // Releases whatever buffer each holder points at when the test ends, which after a grow is the
  // builder's replacement and not the buffer made in the constructor.
  ~Buffers() {
    if (index.buffer) index.buffer->Release();
    if (vertex.buffer) vertex.buffer->Release();
  }

  // Lock with offset and size 0 maps the whole buffer read-only; only the first count bytes are
  // copied, so count must stay within the buffer's size.
  template <class Buffer>
  static std::vector<uint8_t> Bytes(Buffer* buffer, size_t count) {
    void* data = nullptr;
    EXPECT_EQ(buffer->Lock(0, 0, &data, D3DLOCK_READONLY), D3D_OK);
    std::vector<uint8_t> out(static_cast<const uint8_t*>(data), static_cast<const uint8_t*>(data) + count);
    buffer->Unlock();
    return out;
  }
  // Reads from vertex 0, so callers index the result with any start offset added, as in v[start +
  // i].
  std::vector<StripeVertex> Vertices() const {
    const std::vector<uint8_t> bytes = Bytes(vertex.buffer, vertices * sizeof(StripeVertex));
    std::vector<StripeVertex> out(vertices);
    std::memcpy(out.data(), bytes.data(), bytes.size());
    return out;
  }
  std::vector<uint16_t> Indices() const {
    const std::vector<uint8_t> bytes = Bytes(index.buffer, triangles * 6u);
    std::vector<uint16_t> out(triangles * 3u);
    std::memcpy(out.data(), bytes.data(), bytes.size());
    return out;
  }
};

// Builds the band of line at halfWidth into b.
void BuildBand(ZQI_StraightSkeletonOffset& maker, Buffers& b, float halfWidth) {
  // MakeMeshBuilder gives null for offsetters other than the skeleton, so the ASSERT stops the
  // test before a null builder is used.
  DS_SafePtr<ZQI_StripeMeshBuilder> builder = maker.MakeMeshBuilder(&b.index, &b.vertex);
  ASSERT_TRUE(builder);
  builder->Build(b.triangles, b.vertices, Width(halfWidth));
}

// Half the cross product of (b - a) and (c - a), computed in double so that float rounding does
// not disturb the area sums compared against 1e-4.
double SignedArea(const StripeVertex& a, const StripeVertex& b, const StripeVertex& c) {
  return 0.5 * ((double(b.x) - a.x) * (double(c.y) - a.y) - (double(c.x) - a.x) * (double(b.y) - a.y));
}

class StripeMeshTest : public d3d9test::DeviceTest {};

TEST_F(StripeMeshTest, TwoPointBandVerticesAndTrianglesPerSide) {
  ZQI_StraightSkeletonOffset maker;
  SetLine(maker, {{0, 0}, {10, 0}});
  maker.Build(5.0f);
  // Appending after what the buffers already hold shifts every index by the vertices there.
  for (uint16_t start : {uint16_t(0), uint16_t(7)}) {
    SCOPED_TRACE(start);
    Buffers b(device.Get(), 1024, 1024);
    b.vertices = start;
    b.triangles = 3;
    BuildBand(maker, b, 2.0f);
    ASSERT_EQ(b.vertices, start + 6);  // 2 centre vertices, 2 per side
    ASSERT_EQ(b.triangles, 3 + 4);     // 2 triangles per side
    // After Build the holders carry no mapped data pointer.
    EXPECT_EQ(b.vertex.data, nullptr);
    EXPECT_EQ(b.index.data, nullptr);

    struct Expected {
      float x, y, u;
      D3DCOLOR colour;
    };
    // Centre line, then the positive side (along (dy, -dx) = -y), then the negative side.
    const Expected expected[] = {{0, 0, 0.5f, kColours[0]}, {10, 0, 0.5f, kColours[1]},
                                 {0, -2, 0.0f, kColours[0]}, {10, -2, 0.0f, kColours[1]},
                                 {0, 2, 1.0f, kColours[0]},  {10, 2, 1.0f, kColours[1]}};
    const std::vector<StripeVertex> v = b.Vertices();
    for (int i = 0; i < 6; ++i) {
      const StripeVertex& got = v[start + i];
      EXPECT_FLOAT_EQ(got.x, expected[i].x) << i;
      EXPECT_FLOAT_EQ(got.y, expected[i].y) << i;
      EXPECT_EQ(got.z, 0.0f);
      EXPECT_EQ(got.colour, expected[i].colour) << i;
      // u0 runs across the band: 0.5 on the centre line, 0 on the positive side, 1 on the negative
      // side.
      EXPECT_EQ(got.u0, expected[i].u) << i;
      EXPECT_EQ(got.v0, 0.0f);
      EXPECT_EQ(got.u1, got.u0);
      EXPECT_EQ(got.v1, 0.0f);
    }
    const std::vector<uint16_t> indices = b.Indices();
    const uint16_t s = start;
    // The first 9 indices belong to the 3 triangles counted before the build and are skipped.
    const std::vector<uint16_t> band(indices.begin() + 9, indices.end());
    // Per side two triangles: (centre 0, centre 1, side 0) and (centre 1, side 0, side 1), with
    // the positive side at s + 2 and s + 3 and the negative side at s + 4 and s + 5.
    const std::vector<uint16_t> expectedBand = {s, uint16_t(s + 1), uint16_t(s + 2), uint16_t(s + 1), uint16_t(s + 2),
                                                uint16_t(s + 3), s, uint16_t(s + 1), uint16_t(s + 4), uint16_t(s + 1),
                                                uint16_t(s + 4), uint16_t(s + 5)};
    EXPECT_EQ(band, expectedBand);
    // As geometry: the triangles cover the 10 x 4 band exactly once.
    double area = 0.0;
    for (size_t t = 0; t < band.size(); t += 3) {
      area += std::fabs(SignedArea(v[band[t]], v[band[t + 1]], v[band[t + 2]]));
    }
    // Two 10 x 2 strips: 20 + 20 = 40.
    EXPECT_NEAR(area, 40.0, 1e-4);
  }
}

TEST_F(StripeMeshTest, RightAngleBandCoversTheCornerFan) {
  // A left turn: the positive side fans around the corner, the negative side has one
  // bisector vertex.
  ZQI_StraightSkeletonOffset maker;
  SetLine(maker, {{0, 0}, {10, 0}, {10, 10}});
  maker.Build(5.0f);
  Buffers b(device.Get(), 1024, 1024);
  BuildBand(maker, b, 1.0f);
  // Centre 3, positive side 1 + 3 + 1 with the three-vertex corner fan, negative side 1 + 1 + 1
  // with one bisector vertex.
  EXPECT_EQ(b.vertices, 3 + 5 + 3);
  const std::vector<StripeVertex> v = b.Vertices();
  const std::vector<uint16_t> indices = b.Indices();
  ASSERT_EQ(indices.size(), b.triangles * 3u);
  double area = 0.0;
  for (size_t t = 0; t < indices.size(); t += 3) {
    // Each index must name a vertex written so far, before its triangle is measured.
    for (int k = 0; k < 3; ++k) ASSERT_LT(indices[t + k], b.vertices);
    area += std::fabs(SignedArea(v[indices[t]], v[indices[t + 1]], v[indices[t + 2]]));
  }
  // Each side is two 10 x 1 strips; outside the corner the fan adds two triangles of
  // angle 45 degrees, inside the strips overlap in one unit square.
  const double fanArea = 2.0 * 0.5 * std::sin(std::numbers::pi / 4.0);
  // 20 + 0.707 + 19: the inner strips end at the bisector vertex (9, 1), so each is a trapezoid
  // with sides 10 and 9 and area 9.5.
  EXPECT_NEAR(area, 20.0 + fanArea + 19.0, 1e-3);
}

TEST_F(StripeMeshTest, GrowingAtCapacityKeepsEarlierBytes) {
  ZQI_StraightSkeletonOffset maker;
  SetLine(maker, {{0, 0}, {10, 0}});
  maker.Build(5.0f);
  // Both counters are set equal to the capacities below, so the first new vertex and the first new
  // triangle both need a larger buffer.
  Buffers b(device.Get(), 8, 4);
  // Fill both buffers completely with a pattern, as an earlier build would have.
  std::vector<uint8_t> vertexPattern(8 * sizeof(StripeVertex)), indexPattern(4 * 6);
  // Non-zero patterns that differ from byte to byte, so a zeroed, shifted or partial copy during
  // growth fails the comparison.
  for (size_t i = 0; i < vertexPattern.size(); ++i) vertexPattern[i] = static_cast<uint8_t>(i * 7 + 1);
  for (size_t i = 0; i < indexPattern.size(); ++i) indexPattern[i] = static_cast<uint8_t>(i * 5 + 3);
  void* data = nullptr;
  ASSERT_EQ(b.vertex.buffer->Lock(0, 0, &data, 0), D3D_OK);
  std::memcpy(data, vertexPattern.data(), vertexPattern.size());
  b.vertex.buffer->Unlock();
  ASSERT_EQ(b.index.buffer->Lock(0, 0, &data, 0), D3D_OK);
  std::memcpy(data, indexPattern.data(), indexPattern.size());
  b.index.buffer->Unlock();
  b.vertices = 8;
  b.triangles = 4;
  IDirect3DVertexBuffer9* oldVertices = b.vertex.buffer;
  // The extra reference keeps the old buffer alive after the builder lets go of it, so a Release
  // that returns 0 proves the builder released exactly the one reference the holder had.
  oldVertices->AddRef();

  BuildBand(maker, b, 2.0f);
  EXPECT_NE(b.vertex.buffer, oldVertices);
  EXPECT_EQ(oldVertices->Release(), 0u);  // the builder dropped the holder's reference
  // Growth adds 1024 elements to the old capacity: 8 becomes 1032 vertices and 4 becomes 1028
  // triangles.
  EXPECT_EQ(b.vertex.capacity, 8u + 1024u);
  EXPECT_EQ(b.index.capacity, 4u + 1024u);
  ASSERT_EQ(b.vertices, 14);
  ASSERT_EQ(b.triangles, 8);
  D3DVERTEXBUFFER_DESC vd;
  ASSERT_EQ(b.vertex.buffer->GetDesc(&vd), D3D_OK);
  EXPECT_EQ(vd.Size, (8u + 1024u) * 32u);
  EXPECT_EQ(vd.FVF, 0x242u);
  EXPECT_EQ(vd.Pool, D3DPOOL_MANAGED);
  D3DINDEXBUFFER_DESC id;
  ASSERT_EQ(b.index.buffer->GetDesc(&id), D3D_OK);
  // 1028 triangles times 3 indices times 2 bytes: (12 + 3072) * 2 = 6168 bytes.
  EXPECT_EQ(id.Size, (3u * 4u + 3072u) * 2u);
  EXPECT_EQ(id.Format, D3DFMT_INDEX16);

  // The old bytes come through the grow unchanged at the front of the new buffer.
  const std::vector<uint8_t> vertexBytes = Buffers::Bytes(b.vertex.buffer, vertexPattern.size());
  EXPECT_EQ(vertexBytes, vertexPattern);
  const std::vector<uint8_t> indexBytes = Buffers::Bytes(b.index.buffer, indexPattern.size());
  EXPECT_EQ(indexBytes, indexPattern);
  const std::vector<StripeVertex> v = b.Vertices();
  EXPECT_FLOAT_EQ(v[8].x, 0.0f);
  EXPECT_FLOAT_EQ(v[9].x, 10.0f);
  // Entry 12 follows the 4 patterned triangles; it is vertex 8, the first centre vertex written
  // after the 8 patterned ones.
  EXPECT_EQ(b.Indices()[12], 8);  // the first new triangle starts at the first centre vertex
}

TEST_F(StripeMeshTest, RepeatedGrowthGivesTheSameMeshAsRoomyBuffers) {
  // A zigzag of 300 points needs several grows from buffers of one element each.
  std::vector<Pt> line;
  // Steps of 4 in x with y alternating between 0 and 3, giving a turn at every inner point.
  for (int i = 0; i < 300; ++i) line.push_back({static_cast<float>(i * 4), (i % 2) ? 3.0f : 0.0f});
  ZQI_StraightSkeletonOffset maker;
  SetLine(maker, line);
  maker.Build(1.5f);
  // One-element buffers grown by 1024 at a time cannot hold more than 1025 vertices after a single
  // grow.
  Buffers tight(device.Get(), 1, 1);
  Buffers roomy(device.Get(), 8192, 8192);
  BuildBand(maker, tight, 1.0f);
  BuildBand(maker, roomy, 1.0f);
  ASSERT_GT(tight.vertices, 1 + 1024);  // grown at least twice
  EXPECT_EQ(tight.vertices, roomy.vertices);
  EXPECT_EQ(tight.triangles, roomy.triangles);
  // Byte-for-byte equality shows that the growth path writes the same mesh as a build that never
  // grows.
  EXPECT_EQ(Buffers::Bytes(tight.vertex.buffer, tight.vertices * 32u),
            Buffers::Bytes(roomy.vertex.buffer, roomy.vertices * 32u));
  EXPECT_EQ(tight.Indices(), roomy.Indices());
}

// Random polylines with repeated points and widths that vary point by point: every index
// names a vertex written by this build, and every vertex is finite.
TEST_F(StripeMeshTest, RandomBandsIndexOnlyTheirOwnVertices) {
  // A fixed seed keeps the random lines the same from run to run.
  crt::srand(2107);
  for (int round = 0; round < 30; ++round) {
    const int count = 2 + crt::rand() % 50;
    const std::vector<Pt> line = offset_test::RandomLine(count, 5);
    ZQI_StraightSkeletonOffset maker;
    SetLine(maker, line);
    const float distance = offset_test::Uniform(0, 30);
    maker.Build(distance);
    std::vector<float> widths;
    for (int i = 0; i < count; ++i) widths.push_back(offset_test::Uniform(0, distance));
    Buffers b(device.Get(), 1, 1);
    b.vertices = 3;  // earlier contents of the buffers stay out of this band's triangles
    // The callback reads each point's own width, so the width changes from point to point.
    maker.MakeMeshBuilder(&b.index, &b.vertex)->Build(b.triangles, b.vertices, [&](int i, float& w, D3DCOLOR& c) {
      w = widths[static_cast<size_t>(i)];
      c = 0xFFFFFFFF;
    });
    // Counts the outline points each side has at each point's own width; with one centre vertex
    // per point this predicts the vertex total checked below.
    size_t outline = 0;
    std::vector<D3DXVECTOR3> out;
    for (int i = 0; i < count; ++i) {
      for (bool side : {false, true}) {
        out.clear();
        maker.OffsetPointsAt(side, i, widths[static_cast<size_t>(i)], out);
        outline += out.size();
      }
    }
    ASSERT_EQ(b.vertices, 3 + count + outline) << round;
    for (uint16_t index : b.Indices()) {
      // An index of 3 or more shows that no triangle reaches into the 3 vertices counted before
      // the build.
      ASSERT_GE(index, 3) << round;
      ASSERT_LT(index, b.vertices) << round;
    }
    const std::vector<StripeVertex> v = b.Vertices();
    for (size_t i = 3; i < v.size(); ++i) ASSERT_TRUE(std::isfinite(v[i].x) && std::isfinite(v[i].y)) << round;
  }
}

TEST_F(StripeMeshTest, SixteenBitCountersStopBelowTheWrap) {
  ZQI_StraightSkeletonOffset maker;
  SetLine(maker, {{0, 0}, {10, 0}});
  maker.Build(5.0f);
  // With room for 65535 vertices the buffer never needs to grow, so only the 16-bit counter limits
  // adding.
  Buffers b(device.Get(), 65535, 16);
  // 65531 + 4 = 65535, while the full band needs 6 vertices.
  b.vertices = 65531;
  BuildBand(maker, b, 2.0f);
  // Room for the two centre vertices and the two of the positive side, which close two
  // triangles; then the counter is full and adding stops.
  EXPECT_EQ(b.vertices, 65535);
  EXPECT_EQ(b.triangles, 2);
  const std::vector<uint16_t> indices = b.Indices();
  // The positive side's two triangles: centres 65531 and 65532, side vertices 65533 and 65534.
  EXPECT_EQ(indices, (std::vector<uint16_t>{65531, 65532, 65533, 65532, 65533, 65534}));
}

// A buffer in memory whose failures can be chosen; it counts its locks.
template <class Interface, class Desc>
class FakeBuffer : public ComObject<Interface> {
 public:
  // Filled with 0xEE so any byte the builder writes shows in the checks.
  explicit FakeBuffer(size_t bytes) : memory(bytes, 0xEE) {}

  HRESULT GetDevice(IDirect3DDevice9** out) override {
    *out = nullptr;
    return D3DERR_INVALIDCALL;  // no device: growing fails
  }
  HRESULT SetPrivateData(REFGUID, const void*, DWORD, DWORD) override { return D3DERR_INVALIDCALL; }
  HRESULT GetPrivateData(REFGUID, void*, DWORD*) override { return D3DERR_INVALIDCALL; }
  HRESULT FreePrivateData(REFGUID) override { return D3DERR_INVALIDCALL; }
  DWORD SetPriority(DWORD) override { return 0; }
  DWORD GetPriority() override { return 0; }
  void PreLoad() override {}
  D3DRESOURCETYPE GetType() override { return Desc().Type; }
  // The out pointer is cleared first, so a failed lock hands back null; failLock returns an error
  // without counting a lock, while nullLock succeeds with a null pointer and counts one, so it
  // still needs an Unlock.
  HRESULT Lock(UINT, UINT, void** data, DWORD) override {
    *data = nullptr;
    if (failLock) return D3DERR_INVALIDCALL;
    if (!nullLock) *data = memory.data();
    ++locks;
    return D3D_OK;
  }
  // Counted on every call, so locks == unlocks checks that each successful lock was matched.
  HRESULT Unlock() override {
    ++unlocks;
    return D3D_OK;
  }
  // Reports the real memory size, which bounds writes even when a holder claims more capacity.
  HRESULT GetDesc(Desc* desc) override {
    *desc = Desc();
    desc->Size = static_cast<UINT>(memory.size());
    return D3D_OK;
  }

  std::vector<uint8_t> memory;
  bool failLock = false;
  bool nullLock = false;
  int locks = 0;
  int unlocks = 0;
};
using FakeVertexBuffer = FakeBuffer<IDirect3DVertexBuffer9, D3DVERTEXBUFFER_DESC>;
using FakeIndexBuffer = FakeBuffer<IDirect3DIndexBuffer9, D3DINDEXBUFFER_DESC>;

TEST(StripeMeshBuilder, MissingBuffersAndFailedLocksAddNothing) {
  ZQI_StraightSkeletonOffset maker;
  SetLine(maker, {{0, 0}, {10, 0}});
  maker.Build(5.0f);
  enum Fault { kNoIndexBuffer, kNoVertexBuffer, kVertexLockFails, kVertexLockNull, kIndexLockFails, kIndexLockNull };
  struct Case {
    const char* name;
    Fault fault;
  };
  const Case cases[] = {{"index holder without a buffer", kNoIndexBuffer},
                        {"vertex holder without a buffer", kNoVertexBuffer},
                        {"vertex lock fails", kVertexLockFails},
                        {"vertex lock gives no pointer", kVertexLockNull},
                        {"index lock fails", kIndexLockFails},
                        {"index lock gives no pointer", kIndexLockNull}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Attach takes over the reference the new object starts with.
    ComPtr<FakeVertexBuffer> vb = ComPtr<FakeVertexBuffer>::Attach(new FakeVertexBuffer(1024 * 32));
    ComPtr<FakeIndexBuffer> ib = ComPtr<FakeIndexBuffer>::Attach(new FakeIndexBuffer(1024 * 6));
    // The holders' fields come in different orders: vertex is {buffer, data, capacity}, index is
    // {buffer, capacity, data}.
    StripeVertexHolder vertex{c.fault == kNoVertexBuffer ? nullptr : vb.Get(), nullptr, 1024};
    StripeIndexHolder index{c.fault == kNoIndexBuffer ? nullptr : ib.Get(), 1024, nullptr};
    vb->failLock = c.fault == kVertexLockFails;
    vb->nullLock = c.fault == kVertexLockNull;
    ib->failLock = c.fault == kIndexLockFails;
    ib->nullLock = c.fault == kIndexLockNull;
    // Non-zero starting counters, so unchanged values show that nothing was added.
    uint16_t triangles = 2, vertices = 5;
    maker.MakeMeshBuilder(&index, &vertex)->Build(triangles, vertices, Width(1.0f));
    EXPECT_EQ(triangles, 2);
    EXPECT_EQ(vertices, 5);
    EXPECT_EQ(vb->memory, std::vector<uint8_t>(1024 * 32, 0xEE));
    EXPECT_EQ(ib->memory, std::vector<uint8_t>(1024 * 6, 0xEE));
    EXPECT_EQ(vb->locks, vb->unlocks);
    EXPECT_EQ(ib->locks, ib->unlocks);
    EXPECT_EQ(vertex.data, nullptr);
    EXPECT_EQ(index.data, nullptr);
  }
}

TEST(StripeMeshBuilder, FailedGrowStopsWithConsistentCounters) {
  ZQI_StraightSkeletonOffset maker;
  SetLine(maker, {{0, 0}, {10, 0}, {20, 0}});
  maker.Build(5.0f);
  struct Case {
    const char* name;
    uint32_t vertexCapacity, triangleCapacity;
    uint16_t vertices, triangles;  // where adding stops
  };
  // Full band: 3 centre vertices, 3 per side, 4 triangles per side.
  const Case cases[] = {{"vertex buffer full in the centre line", 2, 64, 2, 0},
                        {"vertex buffer full on the positive side", 5, 64, 5, 3},
                        {"index buffer full", 64, 3, 6, 3},
                        {"room for everything", 9, 8, 9, 8}};
  // The capacity-5 case: 3 centre and 2 positive vertices fill the buffer, closing 3 of the
  // positive side's triangles before the grow fails for want of a device.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ComPtr<FakeVertexBuffer> vb = ComPtr<FakeVertexBuffer>::Attach(new FakeVertexBuffer(c.vertexCapacity * 32));
    ComPtr<FakeIndexBuffer> ib = ComPtr<FakeIndexBuffer>::Attach(new FakeIndexBuffer(c.triangleCapacity * 6));
    // The holders claim more room than the buffers have: the real sizes bound the writes.
    StripeVertexHolder vertex{vb.Get(), nullptr, c.vertexCapacity + 100};
    StripeIndexHolder index{ib.Get(), c.triangleCapacity + 100, nullptr};
    uint16_t triangles = 0, vertices = 0;
    maker.MakeMeshBuilder(&index, &vertex)->Build(triangles, vertices, Width(1.0f));
    EXPECT_EQ(vertices, c.vertices);
    EXPECT_EQ(triangles, c.triangles);
    EXPECT_EQ(vertex.buffer, vb.Get());  // the old buffers are kept
    EXPECT_EQ(index.buffer, ib.Get());
    EXPECT_EQ(vb->locks, vb->unlocks);
    EXPECT_EQ(ib->locks, ib->unlocks);
    const uint16_t* written = reinterpret_cast<const uint16_t*>(ib->memory.data());
    // Each index written must name a vertex that was counted.
    for (int k = 0; k < 3 * triangles; ++k) EXPECT_LT(written[k], vertices) << k;
  }
}

TEST(StripeMeshBuilder, ThrowingPerPointLeavesTheBuffersUnlocked) {
  ZQI_StraightSkeletonOffset maker;
  SetLine(maker, {{0, 0}, {10, 0}});
  maker.Build(5.0f);
  ComPtr<FakeVertexBuffer> vb = ComPtr<FakeVertexBuffer>::Attach(new FakeVertexBuffer(64 * 32));
  ComPtr<FakeIndexBuffer> ib = ComPtr<FakeIndexBuffer>::Attach(new FakeIndexBuffer(64 * 6));
  StripeVertexHolder vertex{vb.Get(), nullptr, 64};
  StripeIndexHolder index{ib.Get(), 64, nullptr};
  uint16_t triangles = 0, vertices = 0;
  DS_SafePtr<ZQI_StripeMeshBuilder> builder = maker.MakeMeshBuilder(&index, &vertex);
  // A default-constructed PerPoint throws std::bad_function_call when first called, after the
  // vertex buffer is locked.
  EXPECT_THROW(builder->Build(triangles, vertices, ZQI_StripeMeshBuilder::PerPoint()), std::bad_function_call);
  // One lock matched by one unlock: the buffer is released from its lock when the exception passes
  // through.
  EXPECT_EQ(vb->locks, 1);
  EXPECT_EQ(vb->unlocks, 1);
  EXPECT_EQ(ib->unlocks, 1);
  EXPECT_EQ(vertex.data, nullptr);
  // Fewer than two points: nothing is locked and perPoint is never called.
  ZQI_StraightSkeletonOffset single;
  SetLine(single, {{1, 1}});
  single.Build(5.0f);
  single.MakeMeshBuilder(&index, &vertex)->Build(triangles, vertices, ZQI_StripeMeshBuilder::PerPoint());
  // The lock count is still 1, so a single point locks nothing.
  EXPECT_EQ(vb->locks, 1);
  EXPECT_EQ(vertices, 0);
}

TEST(StripeMeshBuilder, PointsWithoutOutlinesAreLeftOut) {
  // New points fed after the last Build: the third point has no outline yet.
  ZQI_StraightSkeletonOffset maker;
  SetLine(maker, {{0, 0}, {10, 0}});
  maker.Build(5.0f);
  // Replaces the points with three after the Build, so the third point has no outline.
  SetLine(maker, {{0, 0}, {10, 0}, {20, 0}});
  ComPtr<FakeVertexBuffer> vb = ComPtr<FakeVertexBuffer>::Attach(new FakeVertexBuffer(64 * 32));
  ComPtr<FakeIndexBuffer> ib = ComPtr<FakeIndexBuffer>::Attach(new FakeIndexBuffer(64 * 6));
  StripeVertexHolder vertex{vb.Get(), nullptr, 64};
  StripeIndexHolder index{ib.Get(), 64, nullptr};
  uint16_t triangles = 0, vertices = 0;
  maker.MakeMeshBuilder(&index, &vertex)->Build(triangles, vertices, Width(1.0f));
  // 3 centre vertices plus 2 outline points per side for the first two points.
  EXPECT_EQ(vertices, 3 + 2 + 2);
  // Per side: the first point's triangle to the next centre, the second point's stitch and
  // its triangle to the third centre.
  EXPECT_EQ(triangles, 6);
  const uint16_t* written = reinterpret_cast<const uint16_t*>(ib->memory.data());
  for (int k = 0; k < 3 * triangles; ++k) EXPECT_LT(written[k], vertices) << k;
}

TEST(StripeMeshBuilder, OnlyTheSkeletonMakesOne) {
  StripeIndexHolder index;
  StripeVertexHolder vertex;
  ZQI_StraightSkeletonOffset skeleton;
  EXPECT_TRUE(skeleton.MakeMeshBuilder(&index, &vertex));
  // The onion offsetter and the loop line give no builder.
  EXPECT_FALSE(ZQI_OnionOffseter().MakeMeshBuilder(&index, &vertex));
  EXPECT_FALSE(ZQI_LoopZerroLine().MakeMeshBuilder(&index, &vertex));
}

}  // namespace

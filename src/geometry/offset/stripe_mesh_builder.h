#pragma once
// Builders of a band's triangle mesh into a caller's vertex and 16-bit index buffers.
#include <cstdint>
#include <functional>
#include <vector>

#include "platform/d3d9/d3d9.h"
#include "platform/d3dx9/math/d3dx9_math.h"

class ZQI_StraightSkeletonOffset;

// Position, diffuse colour and two texture coordinate sets (equal); z and v are 0.
struct StripeVertex {
  float x, y, z;
  D3DCOLOR colour;
  float u0, v0;
  float u1, v1;
};
static_assert(sizeof(StripeVertex) == 32);
constexpr DWORD kStripeVertexFvf = D3DFVF_XYZ | D3DFVF_DIFFUSE | D3DFVF_TEX2;

// The caller's buffers, kept between builds; the builder replaces a buffer when it grows
// it (the holder then owns the new buffer's reference). data is set only inside Build.
struct StripeIndexHolder {
  IDirect3DIndexBuffer9* buffer = nullptr;
  uint32_t capacity = 0;  // in triangles
  void* data = nullptr;
};
struct StripeVertexHolder {
  IDirect3DVertexBuffer9* buffer = nullptr;
  void* data = nullptr;
  uint32_t capacity = 0;  // in vertices
};

class ZQI_StripeMeshBuilder {
 public:
  // (point index, out half width, out colour)
  using PerPoint = std::function<void(int, float&, D3DCOLOR&)>;

  virtual ~ZQI_StripeMeshBuilder() = default;
  // Appends the band's mesh after the triangleCounter triangles and vertexCounter vertices
  // already in the buffers, advancing both counters by what it writes.
  virtual void Build(uint16_t& triangleCounter, uint16_t& vertexCounter, PerPoint perPoint) = 0;
};

// The band around the points of a straight-skeleton maker: a centre line (u 0.5) and both
// outlines (u 0 on the positive side, 1 on the negative side) at each point's half width,
// fanned around the centre vertices. The maker must outlive the builder.
class ZQI_PointStripeMeshBuilder : public ZQI_StripeMeshBuilder {
 public:
  // 16-bit indices and counters address at most this many vertices (and triangles).
  static constexpr uint32_t kMaxCount = 0xFFFF;
  static constexpr uint32_t kGrowStep = 1024;

  ZQI_PointStripeMeshBuilder(ZQI_StraightSkeletonOffset* maker, StripeIndexHolder* indexBuffer,
                             StripeVertexHolder* vertexBuffer)
      : maker_(maker), indexBuffer_(indexBuffer), vertexBuffer_(vertexBuffer) {}

  // Adds nothing unless both holders have a buffer that locks. When the 16-bit limit is
  // reached or a buffer cannot grow, adding stops there: the counters always equal what
  // the buffers hold, and every triangle written refers to vertices written.
  void Build(uint16_t& triangleCounter, uint16_t& vertexCounter, PerPoint perPoint) override;

 private:
  bool AddVertex(uint16_t& vertexCounter, D3DCOLOR colour, float x, float y, float u);
  bool AddTriangle(uint16_t& triangleCounter, uint32_t i0, uint32_t i1, uint32_t i2);
  bool GrowVertices(uint32_t count);
  bool GrowIndices(uint32_t count);
  void Unlock();

  ZQI_StraightSkeletonOffset* maker_;
  StripeIndexHolder* indexBuffer_;
  StripeVertexHolder* vertexBuffer_;
  uint16_t* indexData_ = nullptr;
  StripeVertex* vertexData_ = nullptr;
  uint16_t firstVertex_ = 0;
  uint16_t firstTriangle_ = 0;
  // What the locked buffers can take: the holders' capacities, never more than the
  // buffers' real sizes.
  uint32_t vertexRoom_ = 0;
  uint32_t triangleRoom_ = 0;
  std::vector<D3DXVECTOR3> outline_;
};

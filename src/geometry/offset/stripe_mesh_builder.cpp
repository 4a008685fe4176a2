#include "geometry/offset/stripe_mesh_builder.h"

#include <algorithm>
#include <cstring>
#include <type_traits>

#include "geometry/offset/straight_skeleton.h"

namespace {

constexpr uint32_t kTriangleBytes = 3 * sizeof(uint16_t);

// The whole buffer's pointer, or null (and the buffer unlocked) when the lock gives none.
template <class Buffer>
void* LockWhole(Buffer* buffer) {
  void* data = nullptr;
  if (FAILED(buffer->Lock(0, 0, &data, 0))) return nullptr;
  if (!data) buffer->Unlock();
  return data;
}

// Replaces the locked buffer of a holder by a managed one with room for count + the grow
// step elements, made on the old buffer's device, locked whole, with the first kept
// elements copied over. The holder keeps its old buffer when anything fails.
template <class Holder, class Create>
bool GrowBuffer(Holder& holder, uint32_t& room, uint32_t count, uint32_t elementBytes, Create create) {
  using Buffer = std::remove_pointer_t<decltype(holder.buffer)>;
  const uint32_t capacity = count + ZQI_PointStripeMeshBuilder::kGrowStep;
  ComPtr<IDirect3DDevice9> device;
  if (FAILED(holder.buffer->GetDevice(device.ReleaseAndGetAddressOf())) || !device) return false;
  ComPtr<Buffer> grown;
  if (FAILED(create(device.Get(), capacity * elementBytes, grown.ReleaseAndGetAddressOf())) || !grown) return false;
  void* locked = LockWhole(grown.Get());
  if (!locked) return false;
  const uint32_t kept = std::min(count, room);
  if (kept) std::memcpy(locked, holder.data, static_cast<size_t>(kept) * elementBytes);
  holder.buffer->Unlock();
  holder.buffer->Release();
  holder.buffer = grown.Detach();
  holder.data = locked;
  holder.capacity = capacity;
  room = capacity;
  return true;
}

}  // namespace

void ZQI_PointStripeMeshBuilder::Build(uint16_t& triangleCounter, uint16_t& vertexCounter, PerPoint perPoint) {
  firstTriangle_ = triangleCounter;
  firstVertex_ = vertexCounter;
  const PerPoint f = std::move(perPoint);
  if (!maker_ || maker_->Points().size() < 2) return;
  // An index holder without a buffer could never take a triangle: it ends the build as
  // an empty vertex holder does, before anything is added.
  if (!vertexBuffer_ || !vertexBuffer_->buffer || !indexBuffer_ || !indexBuffer_->buffer) return;

  void* vertices = LockWhole(vertexBuffer_->buffer);
  if (!vertices) return;
  vertexData_ = static_cast<StripeVertex*>(vertices);
  vertexBuffer_->data = vertices;
  // Unlocks on every way out, a throwing perPoint included.
  struct Unlocker {
    ZQI_PointStripeMeshBuilder* builder;
    ~Unlocker() { builder->Unlock(); }
  } unlocker{this};
  void* indices = LockWhole(indexBuffer_->buffer);
  if (!indices) return;
  indexData_ = static_cast<uint16_t*>(indices);
  indexBuffer_->data = indices;

  D3DVERTEXBUFFER_DESC vertexDesc;
  D3DINDEXBUFFER_DESC indexDesc;
  vertexRoom_ = SUCCEEDED(vertexBuffer_->buffer->GetDesc(&vertexDesc)) ? vertexDesc.Size / sizeof(StripeVertex) : 0;
  vertexRoom_ = std::min(vertexRoom_, vertexBuffer_->capacity);
  triangleRoom_ = SUCCEEDED(indexBuffer_->buffer->GetDesc(&indexDesc)) ? indexDesc.Size / kTriangleBytes : 0;
  triangleRoom_ = std::min(triangleRoom_, indexBuffer_->capacity);

  const std::vector<geom::Vec2>& points = maker_->Points();
  const int count = static_cast<int>(points.size());
  float width = 0.0f;
  D3DCOLOR colour = 0;
  for (int i = 0; i < count; ++i) {
    f(i, width, colour);
    if (!AddVertex(vertexCounter, colour, points[i].x, points[i].y, 0.5f)) return;
  }
  for (int s = 0; s < 2; ++s) {
    const float u = static_cast<float>(s);
    // Whether the previous point left an outline vertex to stitch to.
    bool stitch = false;
    for (int j = 0; j < count; ++j) {
      f(j, width, colour);
      outline_.clear();
      maker_->OffsetPointsAt(s == 1, j, width, outline_);
      if (outline_.empty()) {
        // A maker not built for these points has no outline here.
        stitch = false;
        continue;
      }
      const uint32_t centre = static_cast<uint32_t>(firstVertex_) + static_cast<uint32_t>(j);
      for (size_t k = 0; k < outline_.size(); ++k) {
        if (!AddVertex(vertexCounter, colour, outline_[k].x, outline_[k].y, u)) return;
        if ((k > 0 || stitch) && !AddTriangle(triangleCounter, centre, vertexCounter - 2u, vertexCounter - 1u)) return;
      }
      if (j < count - 1 && !AddTriangle(triangleCounter, centre, centre + 1, vertexCounter - 1u)) return;
      stitch = true;
    }
  }
}

bool ZQI_PointStripeMeshBuilder::AddVertex(uint16_t& vertexCounter, D3DCOLOR colour, float x, float y, float u) {
  if (vertexCounter >= kMaxCount) return false;
  if (vertexCounter >= vertexRoom_ && !GrowVertices(vertexCounter)) return false;
  vertexData_[vertexCounter] = StripeVertex{x, y, 0.0f, colour, u, 0.0f, u, 0.0f};
  ++vertexCounter;
  return true;
}

bool ZQI_PointStripeMeshBuilder::AddTriangle(uint16_t& triangleCounter, uint32_t i0, uint32_t i1, uint32_t i2) {
  if (triangleCounter >= kMaxCount) return false;
  if (triangleCounter >= triangleRoom_ && !GrowIndices(triangleCounter)) return false;
  uint16_t* t = indexData_ + 3 * static_cast<size_t>(triangleCounter);
  t[0] = static_cast<uint16_t>(i0);
  t[1] = static_cast<uint16_t>(i1);
  t[2] = static_cast<uint16_t>(i2);
  ++triangleCounter;
  return true;
}

bool ZQI_PointStripeMeshBuilder::GrowVertices(uint32_t count) {
  auto create = [](IDirect3DDevice9* device, UINT bytes, IDirect3DVertexBuffer9** out) {
    return device->CreateVertexBuffer(bytes, 0, kStripeVertexFvf, D3DPOOL_MANAGED, out, nullptr);
  };
  if (!GrowBuffer(*vertexBuffer_, vertexRoom_, count, sizeof(StripeVertex), create)) return false;
  vertexData_ = static_cast<StripeVertex*>(vertexBuffer_->data);
  return true;
}

bool ZQI_PointStripeMeshBuilder::GrowIndices(uint32_t count) {
  auto create = [](IDirect3DDevice9* device, UINT bytes, IDirect3DIndexBuffer9** out) {
    return device->CreateIndexBuffer(bytes, D3DUSAGE_WRITEONLY, D3DFMT_INDEX16, D3DPOOL_MANAGED, out, nullptr);
  };
  if (!GrowBuffer(*indexBuffer_, triangleRoom_, count, kTriangleBytes, create)) return false;
  indexData_ = static_cast<uint16_t*>(indexBuffer_->data);
  return true;
}

void ZQI_PointStripeMeshBuilder::Unlock() {
  if (indexData_) indexBuffer_->buffer->Unlock();
  if (vertexData_) vertexBuffer_->buffer->Unlock();
  indexData_ = nullptr;
  vertexData_ = nullptr;
  indexBuffer_->data = nullptr;
  vertexBuffer_->data = nullptr;
  vertexRoom_ = triangleRoom_ = 0;
}

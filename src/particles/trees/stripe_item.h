#pragma once
// Bands around polylines, built by straight-skeleton offsetters, written into one draw item:
// the mesh builders take the item's buffers for the build, grow them as they need and give
// them back with the counts of what they wrote. 16-bit indices: a build stops cleanly where
// the item reaches 65 535 vertices or triangles.
#include <cstdint>

#include "geometry/offset/straight_skeleton.h"
#include "geometry/offset/stripe_mesh_builder.h"
#include "particles/engine/particle/particle.h"
#include "particles/trees/draw_item.h"

class StripeItemWriter {
public:
    // An item without usable buffers (none, another layout or 32-bit indices) is first sized
    // for 1 vertex and 1 triangle.
    explicit StripeItemWriter(PtclDrawItem& item);
    StripeItemWriter(const StripeItemWriter&) = delete;
    StripeItemWriter& operator=(const StripeItemWriter&) = delete;
    // Gives the buffers back; the item draws what was written.
    ~StripeItemWriter();

    // The band around the offsetter's points, after what is already written.
    void Add(ZQI_StraightSkeletonOffset& offsetter, const ZQI_StripeMeshBuilder::PerPoint& perPoint);

    std::uint16_t Triangles() const { return triangles_; }
    std::uint16_t Vertices() const { return vertices_; }

private:
    PtclDrawItem& item_;
    StripeIndexHolder indexHolder_;
    StripeVertexHolder vertexHolder_;
    std::uint16_t triangles_ = 0;
    std::uint16_t vertices_ = 0;
};

// The holder of a particle in list, searched from the newest; empty when it is not there.
DS_SafePtr<Particle> HolderOf(const ParticleList& list, const Particle& particle);

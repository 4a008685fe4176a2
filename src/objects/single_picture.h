#pragma once
// One textured quad drawn through the classic particle-system machinery without particles:
// the runtime object holds one batch of one quad, placed by a stored quad in scene units.
// ZQI_SingleParticle owns the quad; ZQI_StaticObject is the scene object, which fades with
// its time line and can turn steadily about the quad's centre.
#include <cstdint>
#include <memory>

#include "framework/paramblocks/geometric_params.h"
#include "particles/classic/particle_system_ctrl.h"
#include "particles/classic/particle_system_mech.h"
#include "player/render/vertex_formats.h"

class ZQI_SingleParticle : public ZQI_ParticleSystemCtrl {
public:
    static constexpr std::uint32_t kVersion = 1;

    bool Save(DS_IOF_Archive& ar) override;
    // The base attach (textures, effect, atlas listener), then one batch of one quad laid out
    // by LayOutQuad.
    void Attach(ZQI_ParticleSystemMech* mech) override;
    // Quad 0's positions become corners 1, 0, 3, 2 of the picture quad, and its texture
    // coordinates the first picture's extents.
    virtual void LayOutQuad();

    // This level after the caller took its class name and version: the quad, then the
    // system level below by its own header.
    bool ReadSingleLevel(DS_IOF_Archive& ar);
    // Calls write with quad 0's four vertices between one lock and one unlock of batch 0;
    // false (and no call) without the batch, its quad or a lock.
    template <class Write>
    bool WithQuad(Write write);
    // The four positions of quad 0 in vertex order.
    void WriteQuadPositions(DX_V::PCT* quad) const;
    // Quad 0 in the block's first colour, its opacity times the time line's level.
    void FadeQuad();

    // Corner 0 at the minimum x and y, 3 at the maximum, 1 (min x, max y), 2 (max x, min y).
    MediaQuad quad;
};

class ZQI_StaticObject : public ZQI_SingleParticle {
public:
    static constexpr std::uint32_t kVersion = 1;

    ZQI_StaticObject();
    ZQI_StaticObject(const ZQI_StaticObject&) = default;

    bool Save(DS_IOF_Archive& ar) override;
    bool Read(DS_IOF_Archive& ar, std::uint32_t version);
    std::unique_ptr<ZQI_ParticleSystemCtrl> Clone() const override;
    CtrlParticleList Emit(float) override { return {}; }
    // Texture frames advance, the quad fades with the time line and the picture turns.
    void Update(float localTime) override;

    // The turn about the quad's centre (the mean of corners 0 and 3) by the current angle.
    D3DXMATRIX TurnMatrix() const;

    // Degrees a second = value x 0.4; 0 stands the picture upright.
    MediaSpeedParam turningSpeed;
    // 0: the angle grows; any other value: it shrinks.
    MediaParamT<std::int32_t> turningDirection{0};
    // Degrees.
    float angle = 0.0f;
};

template <class Write>
bool ZQI_SingleParticle::WithQuad(Write write)
{
    ClassicBatch* batch = mech ? mech->Batch(0) : nullptr;
    if (!batch || mech->quadCounts[0] == 0 || !batch->vertices.buffer) return false;
    DX_V::PCT* v = batch->vertices.Lock<DX_V::PCT>(4);
    if (!v) return false;
    write(v);
    batch->vertices.Unlock();
    return true;
}

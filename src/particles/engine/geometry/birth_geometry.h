#pragma once
// The birth geometry of a preset-tree node: it creates the particles the node's children take
// as parents, keeps them in its list and gives each the same default transforms (size and
// translucency with jitter, four oscillators, a spin) and a random texture-atlas cell. The base
// creates nothing; the derived geometries decide where and when particles are born.
#include <cstdint>
#include <list>
#include <vector>

#include "framework/archive/item.h"
#include "framework/params/ds_safe_ptr.h"
#include "framework/params/media_param_t.h"
#include "framework/params/scaled_params.h"
#include "framework/zqi_string.h"
#include "particles/engine/geometry/spin_params.h"
#include "particles/engine/particle/particle.h"
#include "particles/engine/transforms/oscillation_block.h"

class DS_IOF_Archive;

class ZQI_PtclSys_Geometry : public ZQI_IOF_Item {
public:
    ZQI_PtclSys_Geometry();
    // The default transforms point into the blocks: neither may move.
    ZQI_PtclSys_Geometry(const ZQI_PtclSys_Geometry&) = delete;
    ZQI_PtclSys_Geometry& operator=(const ZQI_PtclSys_Geometry&) = delete;

    // Writes the base level only; every geometry writes its own levels first.
    bool Save(DS_IOF_Archive& ar) override;
    virtual void InitParticle(Particle& p);
    // The batch for a newly arrived parent.
    virtual ParticleList CreateInitial(DS_SafePtr<Particle> parent);
    // The particles born around this parent during this step.
    virtual ParticleList Emit(float dt, const DS_SafePtr<Particle>& parent);
    // Once a step, after every parent of the step has emitted: a geometry that keeps its list
    // in an order puts the step's newborns in place here, once, rather than once per parent.
    virtual void FinishEmission() {}
    virtual void AttachNode(void*) {}
    // Lets go of every particle; those still held elsewhere live on, unmarked.
    virtual void ClearParticles();

    // A new particle of the parent at `position`, with the default transforms, kept in the list.
    DS_SafePtr<Particle> NewParticle(const DS_SafePtr<Particle>& parent);
    // The same atlas pick as a newborn's: column first, then row.
    void PickAtlasCell(Particle& p) const;

    zqi_string name;
    MediaParamT<D3DXVECTOR3> position{D3DXVECTOR3(0.0f, 0.0f, 0.0f)};
    ZQI_JitterParam size;           // x 0.01, 0: invisible until read
    OscillationBlock sizeOscillation;
    OscillationBlock alphaOscillation;
    ZQI_JitterParam translucency;   // x -0.01 + 1: 0 opaque, 100 transparent
    AgeEnvelopeParams sizeEnvelope;
    AgeEnvelopeParams alphaEnvelope;
    OscillationBlock offsetOscillationX;  // amplitude in units, 50
    OscillationBlock offsetOscillationY;
    SpinParams spin;
    ParticleList particles;
    int32_t atlasColumns = 1;  // set by the leaf from its texture source, never stored
    int32_t atlasRows = 1;
    int32_t depth = 0;         // how many nodes lie above the owner; set by the tree, kept only

protected:
    // The oscillators' phase of the next particle: a fresh random one unless a geometry gives
    // its own.
    void AttachDefaultTransforms(Particle& p, const float* commonPhase);
    // "ZQI_PtclSys_Geometry" version 1 and the common blocks.
    void SaveGeometryLevel(DS_IOF_Archive& ar) const;
    // The level's header (not checked), then its body; no version gate.
    void ReadGeometryLevel(DS_IOF_Archive& ar);
};

#pragma once
// The exploding picture alternates between an assembled phase, in which every parent holds its
// picture point as a point group does, and an exploded phase, in which those points are gone
// and every parent bursts into fragments that fly out, spin and vanish. Each phase lasts a
// random time from its own range.
#include <cstdint>

#include "particles/engine/effects/angle_effects.h"
#include "particles/engine/populations/point_groups.h"

class ZQI_PtclSysPhys_ExplodingPic : public ZQI_PtclSysPhys_ConstPntGroup {
public:
    enum Phase : int32_t { kAssembled = 0, kExploded = 1 };

    ZQI_PtclSysPhys_ExplodingPic();
    ZQI_PtclSysPhys_ExplodingPic(const ZQI_PtclSysPhys_ExplodingPic&) = delete;
    ZQI_PtclSysPhys_ExplodingPic& operator=(const ZQI_PtclSysPhys_ExplodingPic&) = delete;

    bool Save(DS_IOF_Archive& ar) override;
    bool Read(DS_IOF_Archive& ar, uint32_t version);
    // Back to the start of an assembled phase of a fresh length, with no particles.
    void Clear() override;
    // Updates the particles; when the phase ends (one change per call, the overshoot kept)
    // the assembled points give way to the fragments of the root particles in the context, or
    // the points come back.
    ParticleList Update(const ParticleList* context, float dt) override;
    bool Accept(ZQI_PtclSysPhysVisitor& visitor, void* a, void* b) override { return visitor.ExplodingPic(*this, a, b); }
    // The fragments of every parent, within the spawn allowance; held and returned.
    ParticleList Explode(const ParticleList* parents);

    TimeParam assembledMin, assembledMax;  // 100 (1 s) each
    TimeParam explodedMin, explodedMax;    // 100 (1 s) each
    MediaParamT<unsigned> fragmentsPerParent{100u};
    ZQI_JitterParam fragmentSize;   // x 0.01, 8, jitter 50
    ZQI_JitterParam fragmentLife;   // seconds, x 0.01, 50, jitter 50
    ZQI_JitterParam fragmentSpeed;  // units per second, x 10, 60, jitter 50
    ZQI_PtclSysEffect<ZQI_PtclSysEffect_Spiner> spin;  // the template every fragment copies
    int32_t phase = kAssembled;
    float phaseLength = 0.0f;
    float timeInPhase = 0.0f;

private:
    void InitFragment(Particle& fragment);
};

// r x (max - min) + min with r = rand() / 32767.
float RandomInRange(const TimeParam& min, const TimeParam& max);

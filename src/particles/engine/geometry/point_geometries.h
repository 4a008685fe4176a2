#pragma once
// Birth geometries that keep their particles on or around the parent: one child riding on each
// parent, a trail of points left behind a moving parent, and a swarm wandering in a box.
#include <cstdint>

#include "framework/params/media_param_t.h"
#include "framework/params/scaled_params.h"
#include "particles/engine/geometry/birth_geometry.h"

class ZQI_PSGeometry_Point : public ZQI_PtclSys_Geometry {
public:
    bool Save(DS_IOF_Archive& ar) override;
    bool Read(DS_IOF_Archive& ar, uint32_t version);
    // One child on the parent, with its age and direction, fading by the two age envelopes.
    ParticleList CreateInitial(DS_SafePtr<Particle> parent) override;
};

// Trail points live 2 seconds and lie at least kTraceSpacing apart, except the last, which
// rides on the head until the head has left the point before it that far behind.
class ZQI_PSGeometry_Trace : public ZQI_PtclSys_Geometry {
public:
    static constexpr float kTraceSpacing = 10.0f;
    static constexpr float kTracePointLife = 2.0f;

    bool Save(DS_IOF_Archive& ar) override;
    bool Read(DS_IOF_Archive& ar, uint32_t version);
    ParticleList Emit(float dt, const DS_SafePtr<Particle>& parent) override;
};

// A trail point at the head's world position, heading along its velocity, with its segment
// length in the first atlas-cell component (where the trace leaf reads it). No parent link:
// a frozen point stays where it was left.
DS_SafePtr<Particle> MakeTracePoint(const Particle& head, float length);

class ZQI_PSGeometry_Swarm : public ZQI_PtclSys_Geometry {
public:
    ZQI_PSGeometry_Swarm();

    bool Save(DS_IOF_Archive& ar) override;
    bool Read(DS_IOF_Archive& ar, uint32_t version);
    // `count` particles at random places of the box, each wandering with its own velocity.
    ParticleList CreateInitial(DS_SafePtr<Particle> parent) override;

    MediaParamT<unsigned int> count{0u};
    UINTSclaleTo<float> speed;     // x 0.04: scale of the wandering
    UINTSclaleTo<float> turnRate;  // x 0.02 + 0.1: new directions per second
    UINTSclaleTo<float> turnTime;  // x 0.02 + 0.02: seconds to turn
    MediaParamT<unsigned int> width{0u};   // of the box around `position`
    MediaParamT<unsigned int> height{0u};
};

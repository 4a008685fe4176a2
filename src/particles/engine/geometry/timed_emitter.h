#pragma once
// The timed emitter: a birth geometry that emits over each parent's life. After a delay the
// parent emits a fixed count spread evenly over a window, pauses, and repeats; each emitted
// particle lives a fixed time. The emission shapes derived from it choose where particles start
// and where they fly; the emitter itself creates nothing and has no reader of its own.
#include <cstdint>

#include "framework/params/media_param_t.h"
#include "framework/params/scaled_params.h"
#include "geometry/figures/figures.h"
#include "particles/engine/geometry/birth_geometry.h"

class ZQI_PSGeometry_Emitter : public ZQI_PtclSys_Geometry {
public:
    bool Save(DS_IOF_Archive& ar) override;

    // How many particles are due in the step (age, age + dt] of a parent of this age. Only the
    // age, the step and the timing fields count: two parents of one age emit alike.
    int DueCount(float dt, float age) const;
    // The due particles of this step with their parent, lifetime, start position and default
    // transforms; not yet kept in `particles`.
    ParticleList CreateEmitted(float dt, const DS_SafePtr<Particle>& parent);

    MediaParamTB<float> lifetime{2.0f};
    MediaParamT<unsigned int> countPerWindow{5u};
    MediaParamTB<float> emitTime{1.0f};
    MediaParamTB<float> pauseTime{0.0f};
    MediaParamTB<float> delay{0.0f};
    ZQI_JitterParam startSpeed;  // plain sliders: value in units per second, with jitter
    MediaParamT<int32_t> relative{0};  // non-zero: emitted particles follow their parent
    ZQI_CustomFigure figure;

protected:
    // "ZQI_PSGeometry_Emitter" version 2: timing, lifetime, start speed, relative, the figure's
    // record, then the geometry level.
    void SaveEmitterLevel(DS_IOF_Archive& ar) const;
    // The body of a level of the given version (its header read by the caller): a version-1
    // record has no figure and keeps the one the emitter holds.
    void ReadEmitterBody(DS_IOF_Archive& ar, uint32_t version);

    // What the emitters give every newborn of a step besides its parent and default
    // transforms: the flags it takes when the emitter is relative, a lifetime, a start place.
    struct NewbornKind {
        uint32_t relativeFlags;
        bool limitedLife;
        bool placed;  // at `position`, in the world (plus the parent's place) or the parent's frame
    };
    ParticleList NewbornsOfStep(float dt, const DS_SafePtr<Particle>& parent, const NewbornKind& kind);
};

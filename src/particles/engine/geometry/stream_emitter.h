#pragma once
// The stream emission shape: particles leave a segment at random places, each heading in the
// direction blended between the directions given at the segment's two ends, and move in the
// stream's perspective (slower and smaller where its edges converge).
#include <cstdint>

#include "framework/paramblocks/geometric_params.h"
#include "framework/params/media_param_t.h"
#include "particles/engine/geometry/timed_emitter.h"
#include "particles/engine/transforms/path_transforms.h"

class ZQI_PSGeomEmit_Stream : public ZQI_PSGeometry_Emitter {
public:
    ZQI_PSGeomEmit_Stream();
    bool Save(DS_IOF_Archive& ar) override;
    bool Read(DS_IOF_Archive& ar, uint32_t version);
    ParticleList Emit(float dt, const DS_SafePtr<Particle>& parent) override;

    MediaParamT<D3DXVECTOR3> startPoint{D3DXVECTOR3(0.0f, 0.0f, 0.0f)};
    MediaParamT<D3DXVECTOR3> endPoint{D3DXVECTOR3(0.0f, 0.0f, 0.0f)};
    MediaDirection startDirection;
    MediaDirection endDirection;
    MediaParamT<int32_t> perspective{0};
    PerspectiveFlowRef flowRef;  // what the particles' flow transforms read every frame
};

#pragma once
// Motion blocks of populations and motion laws, read every frame by the transforms that move
// their particles: track following, swarming, flowing, spirals, velocity fields and loops,
// and the emission cycle of emitting sources.
#include <cstdint>

#include "framework/noise/noise.h"
#include "framework/paramblocks/geometric_params.h"
#include "framework/params/jitter_graph_block.h"
#include "framework/params/media_param_t.h"
#include "framework/params/scaled_params.h"
#include "platform/d3dx9/math/d3dx9_math.h"

class DS_IOF_Archive;

struct TrackMotionParams {
    TrackMotionParams();

    // Read by the curve follower.
    UINTSclaleTo<float> speed;                 // curve units per second, 50
    MediaParamT<int32_t> backAndForth{1};
    MediaParamT<int32_t> easing{0};
    MediaParamT<int32_t> orientation{0};
    // Read by the perspective path.
    UINTSclaleTo<float> depth;                 // x 0.1, 50 (5.0)
    MediaParamT<int32_t> reverse{0};
    MediaParamT<int32_t> hold{0};
    UINTSclaleTo<float> holdPosition;          // x 0.01, 0
};

// The follower's part: version (ignored), speed (announced when it changes), then back and
// forth, easing and orientation stored directly.
DS_IOF_Archive& ReadTrackMotionParams(DS_IOF_Archive& ar, TrackMotionParams& block);

struct SwarmMotionParams {
    SwarmMotionParams();

    UINTSclaleTo<float> speed;          // x 0.02, 100 (2.0)
    UINTSclaleTo<float> verticalScale;  // x 0.01, 100 (1.0)
    UINTSclaleTo<float> turnRate;       // x 0.02 + 0.1, 50 (1.1 per second)
    UINTSclaleTo<float> reactionTime;   // x 0.02 + 0.02, 20 (0.42 s)
};

// Version (ignored), then the four sliders, each announced when it changes.
DS_IOF_Archive& ReadSwarmMotionParams(DS_IOF_Archive& ar, SwarmMotionParams& block);

struct FlowMotionParams {
    FlowMotionParams();

    ZQI_JitterParam speed;       // units per second, 100
    ZQI_SmartAngle direction;    // degrees
    UINTSclaleTo<float> spread;  // x 0.01: the heading turns by up to +-pi x spread
};

// Version (ignored), speed value and jitter, direction in degrees, spread; each announced when
// it changes.
DS_IOF_Archive& ReadFlowMotionParams(DS_IOF_Archive& ar, FlowMotionParams& block);

struct SpiralLawFields {
    SpiralLawFields();

    ZQI_JitterParam angularSpeed;   // degrees per second, 100
    ZQI_JitterParam radialSpeed;    // units per second, 0
    MediaParamT<D3DXVECTOR3> axisOffset{D3DXVECTOR3(0.0f, 0.0f, 0.0f)};
    MediaParamT<int32_t> rotationMode{0};  // 0 one way, 1 the other, 2 random per particle
    MediaParamT<int32_t> inward{0};
};

// Field version; the four sliders (announced when they change); the axis offset and rotation
// mode directly; from version 2 the inward switch.
DS_IOF_Archive& ReadSpiralLawFields(DS_IOF_Archive& ar, SpiralLawFields& block);

struct VelocityFieldParams {
    VelocityFieldParams();

    UINTSclaleTo<float> noiseStrength;  // x 1, 100
    UINTSclaleTo<float> spatialScale;   // x 0.005, 100 (0.5)
    UINTSclaleTo<float> timeScale;      // x 0.01, 100 (1.0)
    ZQI_JitterParam baseSpeed;
    ZQI_SmartAngle direction;
    ImprovedPerlinNoise noiseX;
    ImprovedPerlinNoise noiseY;
};

// Block version; strength, spatial and time scales, base speed; from version 2 its jitter;
// the direction in degrees. Each announced when it changes; the noise tables are not stored.
DS_IOF_Archive& ReadVelocityFieldParams(DS_IOF_Archive& ar, VelocityFieldParams& block);

struct LoopMotionParams {
    LoopMotionParams();

    JitterGraphBlock speed;              // value x 0.0001, 100 (0.01 per update)
    ZQI_SmartAngle direction;
    MediaParamT<int32_t> edgeMode{0};    // 1: particles end at the shape's edge
};

// Block version, the speed block, the direction; from block version 2 the edge mode (stored
// directly).
DS_IOF_Archive& ReadLoopMotionParams(DS_IOF_Archive& ar, LoopMotionParams& block);
void WriteLoopMotionParams(DS_IOF_Archive& ar, const LoopMotionParams& block);

struct EmissionCycleParams {
    EmissionCycleParams();

    MediaParamT<int32_t> mode{0};
    MediaParamT<float> duration;
    MediaParamT<float> pause;
    MediaParamT<float> delay;
};

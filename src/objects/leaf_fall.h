#pragma once
// The falling motion of scattered mesh copies (leaves and the like): every copy drifts across
// the canvas in a common direction with a sideways wobble of its own, wraps round at the
// edges, spins about its centre and swings on a pendulum.
#include <cstdint>

#include "framework/params/media_param_t.h"
#include "platform/d3dx9/math/d3dx9_math.h"
#include "player/render/transform_node.h"

// The motion block every copy's controller reads; changes act on every copy at once.
struct LeafFallParams {
    // Stores the angle and turns both vectors to it, y pointing down the canvas.
    void SetDirection(std::uint32_t degrees);

    // Pixels: each copy's bounding sphere is scaled to this diameter; also the wrap margin.
    MediaParamT<std::uint32_t> size{0u};
    // Degrees, counter-clockwise on the screen from +x.
    std::uint32_t angle = 0;
    D3DXVECTOR4 direction{1.0f, 0.0f, 0.0f, 0.0f};
    // The direction turned a further 90 degrees.
    D3DXVECTOR4 lateral{0.0f, -1.0f, 0.0f, 0.0f};
    MediaParamT<std::uint32_t> speed{50u};
    // Sideways wobble amplitude and factor of the two swings.
    MediaParamT<std::uint32_t> swing{0u};
    // How often the wobble may change; 0 never.
    MediaParamT<std::uint32_t> frequency{0u};
    // Factor of the three spins.
    MediaParamT<std::uint32_t> spin{100u};
};

// The time last given to any scattered mesh array's update: every leaf-fall controller of
// the process steps by it, as the editor's player does.
inline float LeafFallClock = 0.0f;

// The drifting part of a copy's controller.
class DS_SreamAnim : public DS_AnimationBase {
public:
    // Draws the copy's place on the canvas, its wobble and its speed factor.
    explicit DS_SreamAnim(const LeafFallParams* params);

    // The drift step alone: it writes no matrix.
    void Apply(TransformNode& node) override;

    // Its translation row is the copy's place in canvas pixels.
    D3DXMATRIX position;
    float wobble = 0.0f;
    float lastWobbleTime = 0.0f;
    float speedFactor = 0.0f;
    float lastTime = 0.0f;
    // Seconds of the last step, at most 0.2.
    float step = 0.0f;
    const LeafFallParams* params;

protected:
    void Drift();
};

class DS_LeafFallAnim : public DS_SreamAnim {
public:
    // Spin rate and angle, in degrees.
    struct Turn {
        float rate = 0.0f;
        float angle = 0.0f;
    };

    // After the drift's draws: three spins of random sense and two swings that are off half
    // the time.
    explicit DS_LeafFallAnim(const LeafFallParams* params);

    // Drift, turn, then node.world = node.local x the copy's placement.
    void Apply(TransformNode& node) override;

    Turn spinX, spinY, spinZ, swing1, swing2;
};

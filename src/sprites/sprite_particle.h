#pragma once
// One sprite of a sprite array: where it is, how it looks and the state of the edge rule it
// is going through. A new sprite holds the values below until its control initialises it.
#include <cstdint>

#include "particles/engine/particle/live_particle_count.h"
#include "platform/d3dx9/math/d3dx9_math.h"

struct SpriteParticle {
    // Direction multipliers; the edge rules negate one of them.
    float sx = 0.0f;
    float sy = 0.0f;
    float spare = 0.0f;
    float kindWords[2] = {0.0f, 0.0f};
    // Flow: the lateral factor in -1..1.
    float jitter = 0.0f;
    // Centre in canvas pixels, y down.
    D3DXVECTOR3 position{100.0f, 100.0f, 0.0f};
    float sizeFactor = 1.0f;
    // Per-kind state.
    float kindBlock[16] = {};
    // Texture v of the top and bottom edge, u of the left and right edge.
    float vRange[2] = {0.0f, 1.0f};
    float uRange[2] = {0.0f, 1.0f};
    float halfWidth = 0.0f;
    float halfHeight = 0.0f;
    // Height / width of one frame of the image.
    float aspect = 1.0f;
    D3DXVECTOR3 axisX{1.0f, 0.0f, 0.0f};
    // Points down the screen.
    D3DXVECTOR3 axisY{0.0f, 1.0f, 0.0f};
    // Fade factor of the translucency byte.
    float alpha = 1.0f;
    // Flow: view time of the last lateral draw.
    float kindTime = 0.0f;
    int kindWord = 0;
    // Flash: seconds to wait after a flash, to the hundredth (an int word would drop them).
    float pause = 0.0f;
    // The edge whose rule is in progress, -1 none.
    int edgeState = -1;
    // Wrap: waiting to fade in after a wrap.
    int reentered = 0;
    // View time at which a wait ends, and the view time counted during it.
    float due = 0.0f;
    float elapsed = 0.0f;
    // The sprite does not move while set.
    bool held = false;
    std::uint32_t colour = 0;
    float speed = 0.0f;

    // Every sprite counts against the process-wide budget of live particles.
    LiveParticleToken live;
};

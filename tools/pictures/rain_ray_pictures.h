#pragma once
// The pictures of the rain-on-glass and ray-of-light systems: white with shaped alpha and
// shading, tinted by the systems' colours.
#include "pictures/canvas.h"

namespace pictures {

// 128 x 128, a 2 x 2 atlas of 64 x 64 drops on glass: top left a running drop with a short
// tail above it (the sliding cell), the others round and oval drops at rest. Each drop has a
// bright rim and highlight over a fainter body.
Canvas RainDropAtlas();
// 64 x 256: a soft band across u, even along v (the beams fade their own ends).
Canvas SoftBeam();

}  // namespace pictures

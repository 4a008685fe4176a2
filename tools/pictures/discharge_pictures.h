#pragma once
// The pictures of the discharge bolt and the explosion: the bolt's two styles of arc strands
// and the explosion's gradient and noise.
#include "pictures/canvas.h"

namespace pictures {

// 256 x 64: two arc strands one above the other (rows v 0-0.5 and 0.5-1), white cores in a
// coloured halo, each tapering to a point in the outer fifths; between u 0.195 and 0.805 a
// strand wanders and comes back to its band's middle, so segments of a chain join.
// Thin: a blue-white crackle; thick: a wider violet strand.
Canvas DischargeThin();
Canvas DischargeThick();
// 256 x 1: white, yellow, orange, red, then transparent.
Canvas FireGradient();
// 128 x 128: grey noise that tiles.
Canvas FireNoise();

}  // namespace pictures

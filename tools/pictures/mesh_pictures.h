#pragma once
// The pictures of the module's mesh objects: the insect body, a wing for the demo show's
// butterflies, and the clock's dial and hands.
#include "pictures/canvas.h"

namespace pictures {

// 64 x 128: dark fuzzy stripes across the body's length (v runs head to tail).
Canvas InsectBody();
// 256 x 256: a wing spreading from the hinge on the left, fore-wing on top, hind wing below,
// transparent outside its outline.
Canvas ButterflyWing();
// 512 x 512: a white dial with twelve ticks, transparent outside its circle.
Canvas ClockFace();
// 16 x 16: the hands' colour, opaque (the hand is a scaled square).
Canvas ClockHand();

}  // namespace pictures

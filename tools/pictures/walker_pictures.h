#pragma once
// A small figure walking to the right in four frames, and a soap bubble.
#include "pictures/canvas.h"

namespace pictures {

constexpr int kWalkerFrames = 4;

// Frame i of the walk (0..3), 64 x 96, on a clear ground.
Canvas WalkerFrame(int frame);
// The four frames side by side, 256 x 96.
Canvas WalkerStrip();
// A clear bubble with a bright rim and a highlight, 128 x 128.
Canvas Bubble();

}  // namespace pictures

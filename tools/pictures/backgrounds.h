#pragma once
// Slide backgrounds of our own besides the landscape: the demo show's camera slides move over
// them, and the night sky's 4:3 shape shows the bars a picture is fitted with.
#include "pictures/canvas.h"

namespace pictures {

// 1280 x 720: a low sun over the sea, its glitter on the waves, islands against the light.
Canvas Seascape();
// 960 x 720: stars and a moon over a band of northern light and dark mountains.
Canvas NightSky();

}  // namespace pictures

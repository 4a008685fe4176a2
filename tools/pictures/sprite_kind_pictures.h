#pragma once
// The pictures of the drifting, swimming, flashing and anchored sprite kinds (sparkles and fog
// use the module's four-point star and soft circle). Most are white
// with a shaped alpha (the sprites tint them); the fish, ghost, bird, grass and flower carry
// colours of their own, and the sprite colour multiplies them.
#include "pictures/canvas.h"

namespace pictures {

// 64 x 256: a soft vertical band of light, fading towards both ends.
Canvas GodRayBand();
// 128 x 64: a fish seen from the side, facing right (tail on the left).
Canvas FishSide();
// 128 x 128: a translucent sheet with a wavy hem and two dark eyes.
Canvas GhostSheet();
// 128 x 64: a dark bird with its wings spread, seen from below.
Canvas BirdSpread();
// 64 x 256: a jagged white bolt from the top edge to the bottom edge, with a glow.
Canvas LightningBolt();
// 32 x 128: a tapered green blade, its root across the bottom edge, its tip at the top.
Canvas GrassBlade();
// 64 x 128: a stem from the bottom centre up to a bloom.
Canvas FlowerBloom();
// 256 x 64: four 64 x 64 frames side by side, each a different crackle of sparks.
Canvas DischargeStrip();

}  // namespace pictures

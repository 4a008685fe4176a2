#pragma once
// Stepping a link's frames in either direction by the rule of LinkTextureSet::AdvanceFrame;
// backward steps go from the first frame to the last, else one back.
#include "player/render/link_texture_set.h"

void StepLinkFrame(LinkTextureSet& set, float t, bool backward);

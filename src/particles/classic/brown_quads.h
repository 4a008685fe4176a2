#pragma once
// The quads of the Brownian systems: upright rectangles of the picture's pixel size scaled by
// each particle's size value, in the system's first colour at the particle's alpha value.
#include "particles/classic/ctrl_particle.h"

class ZQI_ParticleSystemCtrl;

class ZQI_BrownAnimation {
public:
    static void BuildQuads(ZQI_ParticleSystemCtrl& system, CtrlParticleList& particles, float scale);
};

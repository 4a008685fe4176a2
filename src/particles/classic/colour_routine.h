#pragma once
// The routine that colours a particle from its system's colour block.
#include "framework/paramblocks/colour_params.h"
#include "particles/classic/ctrl_particle.h"

class IPR_Color : public InnerParticleRoutine {
public:
    // block belongs to the system that owns the particle and outlives it.
    IPR_Color(const ParticleColorParams* block, float r) : block(block), r(r) {}
    bool Step(float dt, CtrlParticle& particle) override;

    // The life position of the colour: r for a random source, else age / lifetime; 0 when
    // that is not a number (a lifetime of 0 at birth), else taken into [0, 1].
    float Position(const CtrlParticle& particle) const;
    // Mode 0 the first colour, mode 1 a blend of the first two (one colour: that one),
    // other modes the entry nearest to the position; white for an empty list.
    COLORREF ColourFor(const CtrlParticle& particle) const;
    // The colour of every particle of the block when it depends on no particle (an empty
    // list, one colour, or mode 0); false when it does.
    static bool ColourForAll(const ParticleColorParams& block, COLORREF* colour);

    const ParticleColorParams* block;
    float r;
};

/*
 * Writes one upright rectangle per particle into quad batch 0 of the attached mech. The rectangle
 * is sized from the first picture and coloured at the particle's alpha.
 */
#include "particles/classic/brown_quads.h"

#include "particles/classic/classic_quads.h"
#include "particles/classic/particle_system_ctrl.h"
#include "particles/classic/particle_system_mech.h"

void ZQI_BrownAnimation::BuildQuads(ZQI_ParticleSystemCtrl& system, CtrlParticleList& particles, float scale)
{
    ZQI_ParticleSystemMech* mech = system.mech;
    if (!mech) return;
    const TextureFrameSet* set = system.params.FirstSet();
    const float w = float(set ? set->imageWidth : 0u) * scale;
    const float h = float(set ? set->imageHeight : 0u) * scale;
    mech->SetQuadCount(0, std::int64_t(particles.size()), set, system.params);
    mech->WriteQuads(0, particles, [&](CtrlParticle& p, DX_V::PCT* quad) {
        const float size = p.floats[CtrlParticle::kSize];
        // These are half extents: a 64-pixel picture at scale 0.5 and size 1 reaches 16 units
        // either side.
        WriteQuadCorners(quad, p.position, D3DXVECTOR3(w * size * 0.5f, 0, 0), D3DXVECTOR3(0, h * size * 0.5f, 0));
        mech->SetQuadColor(p.floats[CtrlParticle::kAlpha], quad);
    });
}

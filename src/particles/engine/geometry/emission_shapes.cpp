#include "particles/engine/geometry/emission_shapes.h"

#include "framework/archive/archive.h"
#include "framework/helpers/direction_helpers.h"
#include "framework/helpers/math_helpers.h"
#include "framework/params/param_io.h"
#include "particles/engine/transforms/force_transforms.h"
#include "particles/engine/transforms/life_transforms.h"
#include "particles/engine/transforms/transform.h"

void AttachEnvelopeFactors(Particle& p, const ZQI_PtclSys_Geometry& geometry, const Particle& parent)
{
    AttachTransform<PtclTr_PrmMultiplicator>(p, kChannelSize, geometry.sizeEnvelope.AgeFactor(parent.Life()));
    AttachTransform<PtclTr_PrmMultiplicator>(p, kChannelAlpha, geometry.alphaEnvelope.AgeFactor(parent.Life()));
}

D3DXVECTOR3 TurnedByParent(const D3DXVECTOR3& v, const Particle& parent)
{
    D3DXVECTOR3 out;
    D3DXVec3TransformCoord(&out, &v, &parent.rotation);
    return out;
}

// ---- sector ----

bool ZQI_PSGeomEmit_Sector::Save(DS_IOF_Archive& ar)
{
    ar.WriteClassHeader(u"ZQI_PSGeomEmit_Sector", 2);
    WriteParam(ar, sector);
    WriteParam(ar, sector.spread);
    WriteForceParams(ar, forces);
    SaveEmitterLevel(ar);
    return true;
}

bool ZQI_PSGeomEmit_Sector::Read(DS_IOF_Archive& ar, uint32_t version)
{
    if (version < 2) {
        // An older description held a sector figure as three numbers.
        const uint32_t direction = ar.ReadDword(), first = ar.ReadDword(), second = ar.ReadDword();
        figure.SetSector(0, direction, first, second);
    }
    ReadParamDirect(ar, sector);
    sector.UpdateVectors();
    ReadParamDirect(ar, sector.spread);
    ReadForceParams(ar, forces);
    ReadEmitterBody(ar, ar.ReadClassHeader());
    return true;
}

ParticleList ZQI_PSGeomEmit_Sector::Emit(float dt, const DS_SafePtr<Particle>& parent)
{
    ParticleList made = CreateEmitted(dt, parent);
    const float direction = static_cast<float>(sector.value), half = static_cast<float>(sector.spread.value) / 2.0f;
    for (const auto& p : made) {
        p->Direction() = TurnedByParent(RandomDirectionZ(1.0f, direction - half, direction + half), *parent);
        p->Velocity() = p->Direction() * startSpeed.Jittered(RandomUnit());
        // Without a figure (its stored class is unknown) the particle keeps its start position.
        if (figure.value) figure.value->RandomPoint(&p->Position());
        AttachTransform<PtclTr_StandardForces>(*p, &forces, JitterRef(size));
        AttachTransform<PtclTr_Kinematic>(*p);
        AttachEnvelopeFactors(*p, *this, *parent);
    }
    particles.insert(particles.end(), made.begin(), made.end());
    return made;
}

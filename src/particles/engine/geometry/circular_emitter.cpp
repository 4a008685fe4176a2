#include "particles/engine/geometry/circular_emitter.h"

#include "framework/archive/archive.h"
#include "framework/helpers/math_helpers.h"
#include "framework/params/param_io.h"
#include "particles/engine/geometry/emission_shapes.h"
#include "particles/engine/transforms/force_transforms.h"
#include "particles/engine/transforms/transform.h"
#include "platform/win32/crt_rand.h"

bool ZQI_PSGeomEmit_Circular::Save(DS_IOF_Archive& ar)
{
    ar.WriteClassHeader(u"ZQI_PSGeomEmit_Circular", 2);
    WriteParam(ar, turnMode);
    ar.WriteUInt(radialSpeed.value);
    ar.WriteUInt(radialSpeed.jitter.value);
    WriteParam(ar, radialDirection);
    SaveEmitterLevel(ar);
    return true;
}

bool ZQI_PSGeomEmit_Circular::Read(DS_IOF_Archive& ar, uint32_t version)
{
    ReadParamDirect(ar, turnMode);
    if (version < 2) {
        // The first records only circled.
        if (radialSpeed.value != 0) radialSpeed.Set(0, nullptr);
        radialDirection.value = 0;
    } else {
        ReadJitterParam(ar, radialSpeed);
        ReadParamDirect(ar, radialDirection);
    }
    ReadEmitterBody(ar, ar.ReadClassHeader());
    return true;
}

ParticleList ZQI_PSGeomEmit_Circular::Emit(float dt, const DS_SafePtr<Particle>& parent)
{
    ParticleList made = CreateEmitted(dt, parent);
    for (const auto& p : made) {
        // Both motions turn about the emitted point itself, not the figure point added below.
        const D3DXVECTOR3 centre = p->Position();
        const float turnSeed = RandomUnit();
        const int32_t sign = (crt::rand() & 1) ? -1 : 1;
        DS_SafePtr<ZQI_PtclTransform> circling(
            new PtclTr_Circular(turnSeed, sign, centre, JitterRef(startSpeed), &turnMode.value));
        DS_SafePtr<ZQI_PtclTransform> radial(
            new PtclTr_Radial(RandomUnit(), centre, JitterRef(radialSpeed), &radialDirection.value));
        // Without a figure (its stored class is unknown) the particle keeps its start position.
        if (figure.value) figure.value->RandomPoint(&p->Position());
        p->Position() = TurnedByParent(p->Position(), *parent);
        // One still step gives the circling velocity, so the newborn already faces its way.
        circling->Apply(0.0f, *p);
        D3DXVec3Normalize(&p->Direction(), &p->Velocity());
        p->transforms.push_back(circling);
        p->transforms.push_back(radial);
        AttachEnvelopeFactors(*p, *this, *parent);
    }
    particles.insert(particles.end(), made.begin(), made.end());
    return made;
}

/*
 * Saves and reads the stream's segment ends, end directions and perspective ahead of the emitter
 * level. Emit takes each step's newborns from the emitter base. One random draw places each
 * newborn on the segment and blends its direction, and then the flow, kinematic and envelope
 * transforms are attached. flowRef holds pointers into this object's own fields and the start
 * speed.
 */
#include "particles/engine/geometry/stream_emitter.h"

#include "framework/archive/archive.h"
#include "framework/helpers/math_helpers.h"
#include "framework/params/param_io.h"
#include "particles/engine/geometry/emission_shapes.h"
#include "particles/engine/transforms/force_transforms.h"
#include "particles/engine/transforms/transform.h"

ZQI_PSGeomEmit_Stream::ZQI_PSGeomEmit_Stream()
    : flowRef{JitterRef(startSpeed), &perspective.value, &startPoint.value, &endPoint.value,
              &position.value,       &startDirection.direction, &endDirection.direction}
{
}

bool ZQI_PSGeomEmit_Stream::Save(DS_IOF_Archive& ar)
{
    ar.WriteClassHeader(u"ZQI_PSGeomEmit_Stream", 1);
    WriteParam(ar, startPoint);
    WriteParam(ar, endPoint);
    WriteParam(ar, startDirection);
    WriteParam(ar, endDirection);
    WriteParam(ar, perspective);
    SaveEmitterLevel(ar);
    return true;
}

bool ZQI_PSGeomEmit_Stream::Read(DS_IOF_Archive& ar, uint32_t)
{
    ReadParamDirect(ar, startPoint);
    ReadParamDirect(ar, endPoint);
    ReadParamDirect(ar, startDirection);
    // The derived vectors are refreshed from each direction as soon as it is read, before Emit or
    // flowRef can use them.
    startDirection.UpdateVectors();
    ReadParamDirect(ar, endDirection);
    endDirection.UpdateVectors();
    ReadParamDirect(ar, perspective);
    // The emitter level's header is read here and its version passed on, because ReadEmitterBody
    // expects its caller to have read the header.
    ReadEmitterBody(ar, ar.ReadClassHeader());
    return true;
}

ParticleList ZQI_PSGeomEmit_Stream::Emit(float dt, const DS_SafePtr<Particle>& parent)
{
    ParticleList made = CreateEmitted(dt, parent);
    const D3DXVECTOR3 a(startDirection.direction.x, startDirection.direction.y, startDirection.direction.z);
    const D3DXVECTOR3 b(endDirection.direction.x, endDirection.direction.y, endDirection.direction.z);
    for (const auto& p : made) {
        // One draw places the particle and blends its direction: both ends of the segment
        // keep their own direction exactly.
        const float h = RandomUnit();
        // For example, h = 0.25 puts the particle a quarter of the way from startPoint to
        // endPoint, and its direction a quarter of the way from a to b.
        p->Position() += startPoint.value + (endPoint.value - startPoint.value) * h;
        const D3DXVECTOR3 blend = a + (b - a) * h;
        // Directions are measured the other way round on the canvas.
        p->Direction() = D3DXVECTOR3(blend.x, -blend.y, blend.z);
        AttachTransform<PtclTr_PerspectiveFlow>(*p, &flowRef, RandomUnit());
        AttachTransform<PtclTr_Kinematic>(*p);
        AttachEnvelopeFactors(*p, *this, *parent);
    }
    // The newborns are kept in particles as well as returned, since CreateEmitted does not keep
    // them.
    particles.insert(particles.end(), made.begin(), made.end());
    return made;
}

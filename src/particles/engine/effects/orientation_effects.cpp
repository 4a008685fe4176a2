/*
 * Turns particles to match their motion or the emission shape: each Apply builds one matrix and
 * multiplies it onto the right of the particle's rotation. WorldVelocityOf adds the parent's world
 * velocity to the particle's own, so drag and orientation respond to the motion in the world
 * rather than the motion within the parent.
 */
#include "particles/engine/effects/orientation_effects.h"

#include "framework/archive/archive.h"
#include "framework/helpers/direction_helpers.h"
#include "framework/params/param_io.h"
#include "geometry/shapes/shape.h"
#include "particles/engine/geometry/shared_param_readers.h"

D3DXVECTOR3 WorldVelocityOf(const Particle& particle)
{
    D3DXVECTOR3 v = particle.Velocity();
    if (const Particle* parent = particle.Parent()) v += parent->GetWorldVelocity();
    return v;
}

namespace {
// The rotation that turns the x axis onto v (only its x and y count).
D3DXMATRIX TurnXOnto(const D3DXVECTOR3& v)
{
    D3DXVECTOR3 n;
    D3DXVec3Normalize(&n, &v);
    return MatrixRotationZBetween(n, D3DXVECTOR3(1.0f, 0.0f, 0.0f));
}
}  // namespace

ZQI_OrientationInMotion::ZQI_OrientationInMotion() : mode(new MediaParamT<int32_t>(0)) {}

bool ZQI_OrientationInMotion::Save(DS_IOF_Archive& ar)
{
    ar.WriteClassHeader(u"ZQI_OrientationInMotion", 1);
    ar.WriteInt(mode->value);
    return WriteBody(ar);
}

bool ZQI_OrientationInMotion::Read(DS_IOF_Archive& ar, uint32_t)
{
    ReadSharedIntParam(ar, mode);
    return ReadBaseLevel(ar);
}

bool ZQI_OrientationInMotion::Apply(EffectContext&, Particle& particle)
{
    const D3DXVECTOR3 v = WorldVelocityOf(particle);
    D3DXMATRIX m = IdentityMatrix();
    // Any other mode, kNone included, keeps the identity, which leaves the rotation as it was.
    switch (mode->value) {
    case kAlongMotion: m = TurnXOnto(v); break;
    case kMirrorX:
        // Mirrors the picture's x while the particle moves left; the next case mirrors y while v.y
        // is positive.
        if (v.x < 0.0f) m._11 = -1.0f;
        break;
    case kMirrorY:
        if (v.y > 0.0f) m._22 = -1.0f;
        break;
    default: break;
    }
    // Multiplying on the right applies this turn after whatever rotation was already built this
    // frame.
    D3DXMatrixMultiply(&particle.rotation, &particle.rotation, &m);
    return true;
}

bool ZQI_PtclSysEffect_AlignToSource::Save(DS_IOF_Archive& ar)
{
    ar.WriteClassHeader(u"ZQI_PtclSysEffect_AlignToSource", 1);
    return WriteBody(ar);
}

bool ZQI_PtclSysEffect_AlignToSource::Read(DS_IOF_Archive& ar, uint32_t)
{
    return ReadBaseLevel(ar);
}

bool ZQI_PtclSysEffect_AlignToSource::Apply(EffectContext& context, Particle& particle)
{
    // When the effect is attached directly as a transform, the context carries no shape, so
    // nothing turns.
    if (!context.sourceShape) return true;
    const D3DXVECTOR3 p = particle.GetWorldPosition();
    D3DXVECTOR3 normal;
    // The shape's normal at the particle's world position sets the turn, so the picture's x axis
    // points along that normal.
    context.sourceShape->NormalAt(&normal, p);
    const D3DXMATRIX m = TurnXOnto(normal);
    D3DXMatrixMultiply(&particle.rotation, &particle.rotation, &m);
    return true;
}

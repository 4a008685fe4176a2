/*
 * Motion laws set up each newborn's place and motion from the emission shape, and save themselves
 * in nested levels. Each class writes its header and own fields, then its base's level, and reads
 * them back in that order. Place is the common step: it picks a random point on the shape and its
 * UV, marks the particle dead when there is no point, and detaches on request. After placing, the
 * laws differ. Some give a velocity built from a turned direction and a jittered speed. Others
 * attach a transform handed pointers into the law's own parameter block.
 */
#include "particles/engine/laws/motion_law.h"

#include "framework/archive/archive.h"
#include "framework/params/param_io.h"
#include "geometry/shapes/shape.h"
#include "particles/engine/geometry/shared_param_readers.h"
#include "particles/engine/geometry/slider_setup.h"
#include "particles/engine/transforms/force_transforms.h"
#include "platform/win32/crt_rand.h"

namespace {
float NewRandom()
{
    return static_cast<float>(crt::rand()) / 32767.0f;
}

int32_t NewSign()
{
    // Even draws give +1 and odd draws give -1.
    return crt::rand() % 2 == 0 ? 1 : -1;
}

// (x, y, z) as a row vector times RotationZ(-theta).
D3DXVECTOR3 TurnBy(const D3DXVECTOR3& d, float theta)
{
    // The rotation only turns the vector, so its length is kept: a unit vector turned by any angle
    // stays unit length.
    D3DXMATRIX r;
    D3DXMatrixRotationZ(&r, -theta);
    D3DXVECTOR3 out;
    D3DXVec3TransformNormal(&out, &d, &r);
    return out;
}
}  // namespace

// ---- base ----

bool ZQI_PtclSys_MotionLaw::Save(DS_IOF_Archive& ar)
{
    WriteBaseLevel(ar);
    return true;
}

void ZQI_PtclSys_MotionLaw::WriteBaseLevel(DS_IOF_Archive& ar) const
{
    // Version 2 added detach. Read accepts version 1 records and leaves detach as it was.
    ar.WriteClassHeader(u"ZQI_PtclSys_MotionLaw", 2);
    WriteParam(ar, detach);
}

bool ZQI_PtclSys_MotionLaw::Read(DS_IOF_Archive& ar, uint32_t version)
{
    if (version > 1) ReadParamDirect(ar, detach);
    return true;
}

bool ZQI_PtclSys_MotionLaw::ReadBaseLevel(DS_IOF_Archive& ar)
{
    // The qualified call runs this class's Read even when a derived class overrides it, so a
    // derived level can read its base without recursing into itself.
    return ZQI_PtclSys_MotionLaw::Read(ar, ar.ReadClassHeader());
}

void ZQI_PtclSys_MotionLaw::Place(Particle& particle, ZQI_VGeom2D* shape) const
{
    if (shape) {
        ShapeUV uv(0.0f, 0.0f);
        // When the shape yields no point, the particle is marked dead and its UV is left
        // untouched.
        if (shape->RandomPoint(&particle.Position(), &uv)) {
            particle.vectors[kVectorShapeUV].x = uv.x;
            particle.vectors[kVectorShapeUV].y = uv.y;
        } else {
            particle.flags |= kParticleDead;
        }
    }
    // Detaching happens even when there is no shape.
    if (detach.value != 0) particle.DetachFromParent();
}

void ZQI_PtclSys_MotionLaw::InitParticle(Particle& particle, ZQI_VGeom2D* shape)
{
    Place(particle, shape);
}

// ---- kinematic ----

ZQI_PtclSysMLaw_Kinematic::ZQI_PtclSysMLaw_Kinematic()
{
    // A slider of 100 at scale 1 gives a speed of 100.
    SetUpSlider(speed.pair.value, 1.0f, 0.0f, 100);
}

float ZQI_PtclSysMLaw_Kinematic::JitteredSpeed() const
{
    // Each call takes a new random draw, so each particle gets its own jittered speed.
    return speed.ValueAt(0.0f, NewRandom());
}

bool ZQI_PtclSysMLaw_Kinematic::Save(DS_IOF_Archive& ar)
{
    WriteKinematicLevel(ar);
    return true;
}

void ZQI_PtclSysMLaw_Kinematic::WriteKinematicLevel(DS_IOF_Archive& ar) const
{
    ar.WriteClassHeader(u"ZQI_PtclSysMLaw_Kinematic", 1);
    WriteJitterGraphBlock(ar, speed);
    WriteBaseLevel(ar);
}

bool ZQI_PtclSysMLaw_Kinematic::Read(DS_IOF_Archive& ar, uint32_t)
{
    // The speed block comes before the base level, mirroring WriteKinematicLevel.
    ReadJitterGraphBlock(ar, speed);
    return ReadBaseLevel(ar);
}

bool ZQI_PtclSysMLaw_Kinematic::ReadKinematicLevel(DS_IOF_Archive& ar)
{
    return ZQI_PtclSysMLaw_Kinematic::Read(ar, ar.ReadClassHeader());
}

// ---- vector and normal ----

bool ZQI_PtclSysMLaw_Vector::Save(DS_IOF_Archive& ar)
{
    // WriteVectorLevel writes no header of its own, so this header belongs to the vector level.
    ar.WriteClassHeader(u"ZQI_PtclSysMLaw_Vector", 2);
    WriteVectorLevel(ar);
    return true;
}

void ZQI_PtclSysMLaw_Vector::WriteVectorLevel(DS_IOF_Archive& ar) const
{
    WriteParam(ar, direction);
    WriteParam(ar, spread);
    WriteKinematicLevel(ar);
}

bool ZQI_PtclSysMLaw_Vector::Read(DS_IOF_Archive& ar, uint32_t version)
{
    ReadParam(ar, direction);
    // Version 1 records have no spread, and the field keeps its current value.
    if (version > 1) ReadParam(ar, spread);
    return ReadKinematicLevel(ar);
}

D3DXVECTOR3 ZQI_PtclSysMLaw_Vector::Turned(const D3DXVECTOR3& d) const
{
    // The angle is direction + spread x (r - 0.5). For draws from 0 to 1, this ranges from
    // direction - spread/2 to direction + spread/2.
    return TurnBy(d, direction.result + spread.result * (NewRandom() - 0.5f));
}

void ZQI_PtclSysMLaw_Vector::InitParticle(Particle& particle, ZQI_VGeom2D* shape)
{
    Place(particle, shape);
    // The turn starts from the x axis, so a direction of 0 with no spread heads along +x.
    const D3DXVECTOR3 d = Turned(D3DXVECTOR3(1.0f, 0.0f, 0.0f));
    particle.Direction() = d;
    // The direction has unit length, so a speed of 100 gives a velocity of length 100.
    particle.Velocity() = d * JitteredSpeed();
}

bool ZQI_PtclSysMLaw_Normal::Save(DS_IOF_Archive& ar)
{
    ar.WriteClassHeader(u"ZQI_PtclSysMLaw_Normal", 1);
    // Two headers are written: the normal level's, then the vector level's, because
    // WriteVectorLevel writes none.
    ar.WriteClassHeader(u"ZQI_PtclSysMLaw_Vector", 2);
    WriteVectorLevel(ar);
    return true;
}

bool ZQI_PtclSysMLaw_Normal::Read(DS_IOF_Archive& ar, uint32_t)
{
    // The caller has read the normal header; this reads the vector header and passes its version
    // to the vector reader.
    return ZQI_PtclSysMLaw_Vector::Read(ar, ar.ReadClassHeader());
}

void ZQI_PtclSysMLaw_Normal::InitParticle(Particle& particle, ZQI_VGeom2D* shape)
{
    if (!shape) return;
    // The random UV is stored on the particle before PointAt runs, so it stays even when the
    // particle dies.
    ShapeUV uv(NewRandom(), 0.0f);
    uv.y = NewRandom();
    particle.vectors[kVectorShapeUV].x = uv.x;
    particle.vectors[kVectorShapeUV].y = uv.y;
    D3DXVECTOR3 n(0.0f, 0.0f, 0.0f);
    if (!shape->PointAt(uv, &particle.Position(), &n)) {
        particle.flags |= kParticleDead;
        return;
    }
    // A zero normal from PointAt falls back to the shape's normal at the point just found.
    if (n.x == 0.0f && n.y == 0.0f && n.z == 0.0f) shape->NormalAt(&n, particle.Position());
    // The spread turns the normal the same way the vector law turns the x axis.
    const D3DXVECTOR3 d = Turned(n);
    particle.Velocity() = d * JitteredSpeed();
    particle.Direction() = d;
}

// ---- velocity field ----

void WriteVelocityFieldParams(DS_IOF_Archive& ar, const VelocityFieldParams& block)
{
    // A block version of 2 comes before the fields.
    ar.WriteInt(2);
    WriteParam(ar, block.noiseStrength);
    WriteParam(ar, block.spatialScale);
    WriteParam(ar, block.timeScale);
    WriteJitterPairValues(ar, block.baseSpeed);
    WriteParam(ar, block.direction);
}

bool ZQI_PtclSysMLaw_VelocityField::Save(DS_IOF_Archive& ar)
{
    ar.WriteClassHeader(u"ZQI_PtclSysMLaw_VelocityField", 2);
    WriteVelocityFieldParams(ar, field);
    WriteKinematicLevel(ar);
    return true;
}

bool ZQI_PtclSysMLaw_VelocityField::Read(DS_IOF_Archive& ar, uint32_t version)
{
    // A version 1 record has no field block and goes straight to the kinematic level.
    if (version > 1) ReadVelocityFieldParams(ar, field);
    return ReadKinematicLevel(ar);
}

void ZQI_PtclSysMLaw_VelocityField::InitParticle(Particle& particle, ZQI_VGeom2D* shape)
{
    Place(particle, shape);
    // The transform is given the address of the law's field block and a random seed for each
    // particle.
    AttachTransform<PtclTr_VelocityField>(particle, &field, NewRandom());
}

// ---- loop ----

bool ZQI_PtclSysMLaw_Loop::Save(DS_IOF_Archive& ar)
{
    ar.WriteClassHeader(u"ZQI_PtclSysMLaw_Loop", 2);
    WriteLoopMotionParams(ar, loop);
    WriteParam(ar, loopMode);
    WriteBaseLevel(ar);
    return true;
}

bool ZQI_PtclSysMLaw_Loop::Read(DS_IOF_Archive& ar, uint32_t version)
{
    ReadLoopMotionParams(ar, loop);
    if (version > 1) ReadParamDirect(ar, loopMode);
    return ReadBaseLevel(ar);
}

void ZQI_PtclSysMLaw_Loop::InitParticle(Particle& particle, ZQI_VGeom2D* shape)
{
    if (!shape) return;
    ShapeUV uv(NewRandom(), 0.0f);
    uv.y = NewRandom();
    // PointAt at a random UV is tried first and RandomPoint is the fallback, which may overwrite
    // uv before the loop transform reads it. The particle is dead only when both fail.
    if (!shape->PointAt(uv, &particle.Position(), nullptr) && !shape->RandomPoint(&particle.Position(), &uv))
        particle.flags |= kParticleDead;
    // Any other mode value neither detaches nor attaches the loop.
    if (loopMode.value == kDetachOnly) {
        particle.DetachFromParent();
    } else if (loopMode.value == kLoop) {
        AttachTransform<PtclTr_Loop>(particle, shape, uv.x, uv.y, &loop, NewRandom());
    }
}

// ---- centred, radial, spiral ----

ZQI_PtclSysMLaw_Centred::ZQI_PtclSysMLaw_Centred()
{
    // A slider of 50 at scale 1 gives a speed of 50.
    SetUpSlider(speed.pair.value, 1.0f, 0.0f, 50);
}

bool ZQI_PtclSysMLaw_Centred::SetCentreObject(ZQI_VGeom2D* shape)
{
    centreObject = shape;
    return true;
}

bool ZQI_PtclSysMLaw_Centred::Save(DS_IOF_Archive& ar)
{
    WriteCentredLevel(ar);
    return true;
}

void ZQI_PtclSysMLaw_Centred::WriteCentredLevel(DS_IOF_Archive& ar) const
{
    ar.WriteClassHeader(u"ZQI_PtclSysMLaw_Centred", 1);
    WriteJitterGraphBlock(ar, speed);
    WriteParam(ar, centreOffset);
    WriteBaseLevel(ar);
}

bool ZQI_PtclSysMLaw_Centred::Read(DS_IOF_Archive& ar, uint32_t)
{
    ReadJitterGraphBlock(ar, speed);
    ReadParamDirect(ar, centreOffset);
    return ReadBaseLevel(ar);
}

bool ZQI_PtclSysMLaw_Centred::ReadCentredLevel(DS_IOF_Archive& ar, bool withOffset)
{
    (void)ar.ReadClassHeader();
    ReadJitterGraphBlock(ar, speed);
    // The header version is ignored here; the caller decides whether the record holds
    // centreOffset.
    if (withOffset) ReadParamDirect(ar, centreOffset);
    return ReadBaseLevel(ar);
}

bool ZQI_PtclSysMLaw_Radial::Save(DS_IOF_Archive& ar)
{
    ar.WriteClassHeader(u"ZQI_PtclSysMLaw_Radial", 3);
    WriteParam(ar, directionMode);
    WriteCentredLevel(ar);
    return true;
}

bool ZQI_PtclSysMLaw_Radial::Read(DS_IOF_Archive& ar, uint32_t version)
{
    if (version > 1) ReadParamDirect(ar, directionMode);
    // Version 1 has no directionMode, version 2 adds it, and version 3 adds centreOffset. So a
    // version 2 record reads the mode but not the offset.
    return ReadCentredLevel(ar, version > 2);
}

void ZQI_PtclSysMLaw_Radial::InitParticle(Particle& particle, ZQI_VGeom2D* shape)
{
    Place(particle, shape);
    if (!shape) return;
    D3DXVECTOR3 c;
    shape->Centre(&c);
    c += centreOffset.value;
    const D3DXVECTOR3 away = particle.Position() - c;
    D3DXVECTOR3 d;
    // A particle exactly at the centre has no away vector, so the shape picks the direction
    // instead.
    if (D3DXVec3Length(&away) == 0.0f) shape->RandomDirection(&d);
    else D3DXVec3Normalize(&d, &away);
    particle.Direction() = d;
    float sign = 1.0f;
    // The velocity points outward by default; inward mode flips it, and random mode picks a sign
    // for each particle.
    if (directionMode.value == kInwards) sign = -1.0f;
    else if (directionMode.value == kRandom) sign = static_cast<float>(NewSign());
    particle.Velocity() = d * (sign * speed.ValueAt(0.0f, NewRandom()));
}

void WriteSpiralLawFields(DS_IOF_Archive& ar, const SpiralLawFields& block)
{
    // A block version of 2 comes before the fields.
    ar.WriteInt(2);
    WriteJitterPairValues(ar, block.angularSpeed);
    WriteJitterPairValues(ar, block.radialSpeed);
    WriteParam(ar, block.axisOffset);
    WriteParam(ar, block.rotationMode);
    WriteParam(ar, block.inward);
}

bool ZQI_PtclSysMLaw_Spiral::Save(DS_IOF_Archive& ar)
{
    ar.WriteClassHeader(u"ZQI_PtclSysMLaw_Spiral", 2);
    WriteSpiralLawFields(ar, fields);
    WriteCentredLevel(ar);
    return true;
}

bool ZQI_PtclSysMLaw_Spiral::Read(DS_IOF_Archive& ar, uint32_t version)
{
    ReadSpiralLawFields(ar, fields);
    // Version 1 records skip the centred level and go straight to the base level, leaving speed
    // and centreOffset unread.
    if (version > 1) return ReadCentredLevel(ar);
    return ReadBaseLevel(ar);
}

void ZQI_PtclSysMLaw_Spiral::InitParticle(Particle& particle, ZQI_VGeom2D* shape)
{
    Place(particle, shape);
    const float seed = NewRandom();
    // The spiral transform receives a seed, a random sign, and pointers to the fields, the shape
    // and the centre offset.
    AttachTransform<PtclTr_Spiral>(particle, seed, NewSign(), &fields, shape, &centreOffset.value);
}

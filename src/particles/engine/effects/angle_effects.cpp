/*
 * Builds the turn each angle effect multiplies into a particle's rotation matrix, and serialises
 * the effects' settings. The start-angle kinds turn by a fixed angle with a random spread, the
 * spin kind by a jittered speed times its clock, and the graph kind by the graph's turns at its
 * clock. Angle::Apply hands RotationAt the clock the time flag picks, Spiner the particle's age.
 * Instances draw their random number when made or copied, and spin and graph copies draw a new
 * direction sign while sharing the mode. Saves write each class's header and fields and then the
 * next level down.
 */
#include "particles/engine/effects/angle_effects.h"

#include "framework/archive/archive.h"
#include "framework/params/jitter_graph_block.h"
#include "particles/engine/geometry/shared_param_readers.h"
#include "platform/win32/crt_rand.h"

namespace {
constexpr float kPi = 3.1415927f;

float NewRandom()
{
    // Divided by 32767, rand values from 0 to 32767 give r in [0, 1].
    return static_cast<float>(crt::rand()) / 32767.0f;
}

DS_SafePtr<ZQI_JitterParam> NewDegreePair()
{
    DS_SafePtr<ZQI_JitterParam> pair(new ZQI_JitterParam());
    ZQI_JitterParam::ZQI_JitterParamDegrees(*pair);
    return pair;
}

// The start angle v plus a uniform spread in [-j, j].
D3DXMATRIX* StartAngle(D3DXMATRIX* out, const ZQI_JitterParam& angle, float r)
{
    // 2r - 1 maps r to [-1, 1]: with r = 0.75 the angle is v + 0.5 j, negated for the matrix.
    return D3DXMatrixRotationZ(out, -(angle.result + angle.jitter.result * (2.0f * r - 1.0f)));
}

// The same direction mode, a sign of the copy's own.
SharedModeWithSign CopyWithNewSign(const SharedModeWithSign& other)
{
    SharedModeWithSign copy;  // draws the sign
    // Only the mode is taken from the source object; the sign stays the one the new object drew.
    copy.mode = other.mode;
    return copy;
}
}  // namespace

ZQI_PtclSysEffect_Rotation::ZQI_PtclSysEffect_Rotation() : angle(NewDegreePair()), random(NewRandom()) {}

// A copy draws its own random number, so copies turn by different amounts within the spread.
ZQI_PtclSysEffect_Rotation::ZQI_PtclSysEffect_Rotation(const ZQI_PtclSysEffect_Rotation& other)
    : ZQI_ParticlSystem_Effect(other), angle(other.angle), random(NewRandom())
{
}

bool ZQI_PtclSysEffect_Rotation::Save(DS_IOF_Archive& ar)
{
    ar.WriteClassHeader(u"ZQI_PtclSysEffect_Rotation", 1);
    WriteJitterPairValues(ar, *angle);
    return WriteBody(ar);
}

bool ZQI_PtclSysEffect_Rotation::Read(DS_IOF_Archive& ar, uint32_t)
{
    ReadSharedAngleJitter(ar, angle);
    return ReadBaseLevel(ar);
}

bool ZQI_PtclSysEffect_Rotation::Apply(EffectContext&, Particle& particle)
{
    D3DXMATRIX r;
    StartAngle(&r, *angle, random);
    // The turn is multiplied on the right of the particle's existing rotation.
    D3DXMatrixMultiply(&particle.rotation, &particle.rotation, &r);
    return true;
}

bool ZQI_PtclSysEffect_Angle::Apply(EffectContext& context, Particle& particle)
{
    const float x = timeFlag ? context.speed.total : particle.Life();
    D3DXMATRIX r;
    RotationAt(&r, x);
    D3DXMatrixMultiply(&particle.rotation, &particle.rotation, &r);
    return true;
}

bool ZQI_PtclSysEffect_Angle::ReadLevel(DS_IOF_Archive& ar)
{
    (void)ar.ReadClassHeader();
    return ReadBaseLevel(ar);
}

bool ZQI_PtclSysEffect_Angle::WriteLevel(DS_IOF_Archive& ar) const
{
    ar.WriteClassHeader(u"ZQI_PtclSysEffect_Angle", 1);
    return WriteBody(ar);
}

ZQI_PtclSysEffect_AngleBase::ZQI_PtclSysEffect_AngleBase() : angle(NewDegreePair()), random(NewRandom()) {}

ZQI_PtclSysEffect_AngleBase::ZQI_PtclSysEffect_AngleBase(const ZQI_PtclSysEffect_AngleBase& other)
    : ZQI_PtclSysEffect_Angle(other), angle(other.angle), random(NewRandom())
{
}

bool ZQI_PtclSysEffect_AngleBase::Save(DS_IOF_Archive& ar)
{
    ar.WriteClassHeader(u"ZQI_PtclSysEffect_AngleBase", 1);
    WriteJitterPairValues(ar, *angle);
    return WriteLevel(ar);
}

bool ZQI_PtclSysEffect_AngleBase::Read(DS_IOF_Archive& ar, uint32_t)
{
    ReadSharedAngleJitter(ar, angle);
    return ReadLevel(ar);
}

D3DXMATRIX* ZQI_PtclSysEffect_AngleBase::RotationAt(D3DXMATRIX* out, float) const
{
    // The clock is ignored: the turn is always the start angle with this instance's spread.
    return StartAngle(out, *angle, random);
}

float DirectionFactor(const SharedModeWithSign& direction)
{
    // A missing mode counts as mode 0, so the factor is +1.
    const int32_t mode = direction.mode ? direction.mode->value : 0;
    if (mode == 1) return -1.0f;
    if (mode == 2) return direction.sign;
    return 1.0f;
}

ZQI_PtclSysEffect_Spin::ZQI_PtclSysEffect_Spin() : speed(new ZQI_JitterParam()), random(NewRandom())
{
    // The default speed is 100 per unit of the clock.
    speed->Set(100, nullptr);
}

ZQI_PtclSysEffect_Spin::ZQI_PtclSysEffect_Spin(const ZQI_PtclSysEffect_Spin& other)
    : ZQI_PtclSysEffect_Angle(other), speed(other.speed), random(NewRandom()), direction(CopyWithNewSign(other.direction))
{
}

bool ZQI_PtclSysEffect_Spin::Save(DS_IOF_Archive& ar)
{
    ar.WriteClassHeader(u"ZQI_PtclSysEffect_Spin", 1);
    WriteJitterPairValues(ar, *speed);
    ar.WriteInt(direction.mode->value);
    return WriteLevel(ar);
}

bool ZQI_PtclSysEffect_Spin::Read(DS_IOF_Archive& ar, uint32_t)
{
    ReadSharedJitterParam(ar, speed);
    ReadSharedIntParam(ar, direction.mode);
    return ReadLevel(ar);
}

D3DXMATRIX* ZQI_PtclSysEffect_Spin::RotationAt(D3DXMATRIX* out, float x) const
{
    // The factor runs from the jitter value at random 0 to 1 at random 1: jitter 0.5 with random
    // 0.5 gives 0.75.
    const float factor = (1.0f - random) * speed->jitter.result + random;
    // Degrees times 2π / 360 give radians: speed 100 with factor 1 at x = 0.5 turns 50 degrees,
    // about 0.873 radians. Unlike the start angle, the turn is not negated.
    return D3DXMatrixRotationZ(out, factor * speed->result * x * DirectionFactor(direction) * 2.0f * kPi / 360.0f);
}

bool ZQI_PtclSysEffect_Spiner::Apply(EffectContext&, Particle& particle)
{
    D3DXMATRIX r;
    // The age channel is used instead of the clock the time flag would pick.
    RotationAt(&r, particle.channels[kChannelAge]);
    D3DXMatrixMultiply(&particle.rotation, &particle.rotation, &r);
    return true;
}

ZQI_PtclSysEffect_AngleDyn::ZQI_PtclSysEffect_AngleDyn() = default;

ZQI_PtclSysEffect_AngleDyn::ZQI_PtclSysEffect_AngleDyn(const ZQI_PtclSysEffect_AngleDyn& other)
    : ZQI_PtclSysEffect_Angle(other), graph(other.graph), direction(CopyWithNewSign(other.direction))
{
}

bool ZQI_PtclSysEffect_AngleDyn::Save(DS_IOF_Archive& ar)
{
    ar.WriteClassHeader(u"ZQI_PtclSysEffect_AngleDyn", 1);
    // Without a graph nothing is written for it, and the mode follows straight after the header.
    if (graph.value) graph.value->Save(ar);
    ar.WriteInt(direction.mode->value);
    return WriteLevel(ar);
}

bool ZQI_PtclSysEffect_AngleDyn::Read(DS_IOF_Archive& ar, uint32_t)
{
    graph.SetGraph(DS_SafePtr<ZQI_VGraph>(ar.ReadObjectByName<ZQI_VGraph>().release()));
    ReadSharedIntParam(ar, direction.mode);
    return ReadLevel(ar);
}

D3DXMATRIX* ZQI_PtclSysEffect_AngleDyn::RotationAt(D3DXMATRIX* out, float x) const
{
    if (!graph.value) {
        *out = IdentityMatrix();
        return out;
    }
    const float turns = graph.Evaluate(x);
    // Turns become degrees and then radians: 0.25 turns with factor +1 gives π / 2.
    return D3DXMatrixRotationZ(out, turns * 360.0f * DirectionFactor(direction) * 2.0f * kPi / 360.0f);
}

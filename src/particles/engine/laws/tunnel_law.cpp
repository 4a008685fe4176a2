/*
 * Builds, saves, loads and runs the tunnel law. The constructor sets up the three sliders, and
 * Save and Read keep one field order ahead of the centred level. InitParticle places a particle
 * and attaches a Transform carrying a random sign. Each frame that Transform turns the particle
 * about the centre, then sets its depth, velocity, translation, size and direction from its life.
 */
#include "particles/engine/laws/tunnel_law.h"

#include "framework/archive/archive.h"
#include "framework/params/param_io.h"
#include "geometry/shapes/shape.h"
#include "particles/engine/geometry/slider_setup.h"
#include "platform/win32/crt_rand.h"

ZQI_PtclSysMLCentred_Tunel::ZQI_PtclSysMLCentred_Tunel()
{
    SetUpSlider(depth, 1.0f, 0.0f, 0);
    SetUpSlider(focal, 0.1f, 1.0f, 100);
    // The centred speed is the angular speed here: value x 2 degrees per second.
    SetUpSlider(speed.pair.value, 2.0f, 0.0f, speed.pair.value.value);
}

bool ZQI_PtclSysMLCentred_Tunel::Save(DS_IOF_Archive& ar)
{
    // Read takes the fields back in this exact order, depth, rotation mode, depth direction,
    // focal, then the centred level, so a change here must be made there too.
    ar.WriteClassHeader(u"ZQI_PtclSysMLCentred_Tunel", 1);
    WriteParam(ar, depth);
    WriteParam(ar, rotationMode);
    WriteParam(ar, depthDirection);
    WriteParam(ar, focal);
    WriteCentredLevel(ar);
    return true;
}

// The version is not checked; Save writes version 1.
bool ZQI_PtclSysMLCentred_Tunel::Read(DS_IOF_Archive& ar, uint32_t)
{
    ReadParam(ar, depth);
    ReadParamDirect(ar, rotationMode);
    ReadParamDirect(ar, depthDirection);
    ReadParam(ar, focal);
    return ReadCentredLevel(ar);
}

void ZQI_PtclSysMLCentred_Tunel::InitParticle(Particle& particle, ZQI_VGeom2D* shape)
{
    Place(particle, shape);
    // The sign is +1 or -1 with even odds and is used only when rotationMode is neither 0 nor 1.
    // The transform keeps a pointer to this law that it does not own and reads it every frame.
    AttachTransform<Transform>(particle, this, crt::rand() % 2 == 0 ? 1 : -1);
    // Apply overwrites position and velocity itself, so these particles skip the kinematic step.
    particle.flags |= kParticleNoKinematic;
}

D3DXVECTOR3 ZQI_PtclSysMLCentred_Tunel::Centre() const
{
    D3DXVECTOR3 c(0.0f, 0.0f, 0.0f);
    if (centreObject) centreObject->Centre(&c);
    return c + centreOffset.value;
}

bool ZQI_PtclSysMLCentred_Tunel::Transform::Apply(float dt, Particle& particle)
{
    const D3DXVECTOR3 c = law->Centre();
    const int32_t mode = law->rotationMode.value;
    const float k = mode == 0 ? 1.0f : mode == 1 ? -1.0f : static_cast<float>(sign);
    // A fresh r every frame: the angular speed flickers by the jitter.
    const float omega = law->speed.ValueAt(0.0f, static_cast<float>(crt::rand()) / 32767.0f);
    D3DXMATRIX turn;
    // omega is in degrees per second: omega 90 and dt 0.5 turn 45 degrees, 0.785 radians.
    D3DXMatrixRotationZ(&turn, k * omega * dt * 0.017453292f);
    // Turning the offset from the centre, not the position, keeps the circle about c.
    const D3DXVECTOR3 rel = particle.Position() - c;
    D3DXVECTOR3 turned;
    D3DXVec3TransformCoord(&turned, &rel, &turn);
    particle.Position() = turned + c;

    const float r = law->depth.result, f = law->focal.result;
    const float life = particle.Life();
    // R 10 at life 0.25 gives depth 2.5 going into the tube and 7.5 coming out of it.
    const float h = law->depthDirection.value == kInto ? r * life : (1.0f - life) * r;
    // Taken before z is replaced by the new depth, from the turned position to the centre.
    const D3DXVECTOR3 d = c - particle.Position();
    particle.Position().z = h;
    particle.Velocity() = d;
    // The perspective pull: with F 2 and h 2, q is 0.5, so the particle is drawn halfway to the
    // centre at half its size.
    const float q = h / (f + h);
    particle.vectors[kVectorTranslation] = d * q;
    particle.channels[kChannelSize] *= 1.0f - q;
    D3DXVec3Normalize(&particle.Direction(), &d);
    // This subtracts the pull at full depth R, so a particle born at depth R starts at its placed
    // point and moves out past it as its depth falls to 0.
    if (law->depthDirection.value == kOutOf) particle.vectors[kVectorTranslation] -= d * (r / (f + r));
    return true;
}

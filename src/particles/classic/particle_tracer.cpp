/*
 * Spawns a trail of particles around each host particle and steps them along with it. Update moves
 * the circle emitter to each host's drawn centre, sizes it from the host, takes a budgeted count
 * from the rate counter, and hands each new particle to InitParticle before splicing it into the
 * trail list. InitParticle gives a particle kinematic motion and a constant-age life, then aims
 * its velocity with `pull`. Read and Save share one record layout, and Read rebuilds older records
 * into today's fields.
 */
#include "particles/classic/particle_tracer.h"

#include "framework/archive/archive.h"
#include "framework/helpers/math_helpers.h"
#include "framework/params/param_io.h"
#include "particles/classic/classic_budget.h"
#include "particles/classic/life_routines.h"
#include "particles/classic/motion_routines.h"
#include "particles/classic/slider_scale.h"

ZQI_ParticleTracer::ZQI_ParticleTracer()
{
    SetSliderScale(lifetime, 0.01f);
    SetSliderScale(spread, 0.01f);
    SetSliderScale(pull, 0.02f, -1.0f);
}

// The trail particles belong to the original; a copy starts without any.
ZQI_ParticleTracer::ZQI_ParticleTracer(const ZQI_ParticleTracer& other)
    : shape(other.shape), counter(other.counter), params(other.params), lifetime(other.lifetime),
      spread(other.spread), pull(other.pull)
{
}

void ZQI_ParticleTracer::Read(DS_IOF_Archive& ar)
{
    // Records above 1 carry a parameter block, its own version and a preset name. Records below 2
    // instead store the particle size directly after the lifetime, so that read must stay in this
    // position.
    const std::int32_t v = ar.ReadInt();
    if (v > 1) {
        const std::int32_t blockVersion = ar.ReadInt();
        params.presetName.Assign(ar.ReadWString());
        params.Read(ar, blockVersion);
    }
    ReadParam(ar, counter.rate);
    ReadParam(ar, lifetime);
    if (v < 2) ReadParamDirect(ar, params.particleSize);
    ReadParam(ar, spread);
    ReadParam(ar, pull);
    // Records below 4 hold an int that is skipped here, and their particles always ran with
    // physics on.
    if (v < 4) {
        (void)ar.ReadInt();
        params.flags |= ClassicParticleSettings::kFlagPhysics;
    }
    // Records below 3 get fixed size and alpha envelope points: alpha fades in until 10, and
    // nothing else is enveloped.
    if (v < 3) {
        params.sizeEnvelope.fadeInEnd.Set(0, nullptr);
        params.sizeEnvelope.fadeOutStart.Set(0, nullptr);
        params.alphaEnvelope.fadeInEnd.Set(10, nullptr);
        params.alphaEnvelope.fadeOutStart.Set(0, nullptr);
    }
}

void ZQI_ParticleTracer::Save(DS_IOF_Archive& ar) const
{
    ar.WriteInt(kVersion);
    ar.WriteInt(ClassicParticleParams::kVersion);
    ar.WriteWString(params.presetName.value);
    params.Save(ar);
    WriteParam(ar, counter.rate);
    WriteParam(ar, lifetime);
    WriteParam(ar, spread);
    WriteParam(ar, pull);
}

void ZQI_ParticleTracer::Update(CtrlParticleList& hosts, float scale, float dt)
{
    if (lifetime.result > 0.0f) {
        for (const CtrlParticleHolder& host : hosts) {
            const D3DXVECTOR3 centre = host->DrawnCentre();
            shape.point.Assign(centre);
            // Example: scale 2, spread 0.5 and host size 10 give a circle of diameter 10.
            shape.diameter = scale * spread.result * host->floats[CtrlParticle::kSize];
            // The trail list grows inside this loop, so later hosts see this frame's earlier
            // spawns when the budget is worked out.
            const int n = ClassicSpawnAllowance(counter.Count(dt), particles.size());
            CtrlParticleList fresh = shape.Emit(n);
            for (const CtrlParticleHolder& p : fresh) InitParticle(*p, centre, scale);
            // Splicing moves the list nodes instead of copying the particles.
            particles.splice(particles.end(), fresh);
        }
    }
    UpdateCtrlParticleList(particles, dt);
}

void ZQI_ParticleTracer::InitParticle(CtrlParticle& p, const D3DXVECTOR3& target, float scale)
{
    p.AddRoutine(RoutineHolder(new IPR_Kinematic()), false);
    // Update only calls this while lifetime.result > 0, so the divisions below are by a positive
    // life.
    const float life = lifetime.result;
    params.InitParticle(p, RoutineHolder(new IPR_ConstantAge(life)));
    const float k = pull.result;
    if (k > 0.0f) {
        // A positive pull throws the particle outwards: a random length up to `scale`, turned by a
        // random angle converted from degrees to radians.
        const float d = RandomUnit() * scale;
        D3DXMATRIX turn;
        D3DXMatrixRotationZ(&turn, -(RandomUnit() * 360.0f) * D3DX_PI / 180.0f);
        D3DXVECTOR3 v(d, 0, 0);
        D3DXVec3TransformCoord(&v, &v, &turn);
        p.velocity = v * k / life;
    } else {
        // A zero or negative pull aims along centre − target. With pull −1, a constant velocity
        // reaches the target exactly when the life ends; with pull 0 the particle stays still.
        p.velocity = (p.DrawnCentre() - target) * k / life;
    }
    // Trail particles start invisible.
    p.AlphaValue() = 0.0f;
}

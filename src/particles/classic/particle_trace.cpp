/*
 * Traces a path with particles. Attach rebuilds the path and puts a fresh cursor on its samples.
 * Emit advances a writing head by the time line's cycle and calls Lay at each spacing passed;
 * travelled carries the leftover distance between frames, and 0 marks the start. Lay makes a
 * particle with constant age and kinematic drift and files it itself, so Emit always answers
 * empty.
 */
#include "particles/classic/particle_trace.h"

#include <cmath>

#include "framework/archive/archive.h"
#include "framework/helpers/direction_helpers.h"
#include "framework/helpers/math_helpers.h"
#include "framework/params/param_io.h"
#include "particles/classic/classic_budget.h"
#include "particles/classic/life_routines.h"
#include "particles/classic/motion_routines.h"
#include "player/timing/time_line.h"

std::unique_ptr<ZQI_ParticleSystemCtrl> ZQI_ParticleTrace::Clone() const { return CloneSystem(*this); }

bool ZQI_ParticleTrace::Save(DS_IOF_Archive& ar)
{
    ar.WriteClassHeader(u"ZQI_ParticleTrace", kVersion);
    WriteBSplinePointVector(ar, path.points);
    WriteParam(ar, count);
    WriteParam(ar, lifetime);
    WriteParam(ar, scatter);
    WriteParam(ar, driftSpeed);
    return ZQI_ParticleSystemCtrl::Save(ar);
}

bool ZQI_ParticleTrace::Read(DS_IOF_Archive& ar, std::uint32_t)
{
    ReadBSplinePointVector(ar, path.points);
    ReadParamDirect(ar, count);
    ReadParam(ar, lifetime);
    ReadParamDirect(ar, scatter);
    ReadParam(ar, driftSpeed);
    return ZQI_ParticleSystemCtrl::Read(ar, ar.ReadClassHeader());
}

void ZQI_ParticleTrace::Attach(ZQI_ParticleSystemMech* runtime)
{
    ZQI_ParticleSystemCtrl::Attach(runtime);
    path.Rebuild();
    cursor = DS_SafePtr<CurveCursor>(new CurveCursor());
    cursor->samples = &path.samples;
    travelled = 0.0f;
}

CtrlParticleList ZQI_ParticleTrace::Emit(float dt)
{
    if (!cursor) return {};
    const ZQI_Timing* line = timing.Current();
    const float length = path.Length();
    const float cycle = line ? line->GetCycleLength() : 0.0f;
    // Each of these cases returns the head to the path start, so the next valid frame lays from
    // there again.
    if (!line || line->GetState() != ZQI_Timing::kOn || !(length > 0.0f) || !(cycle > 0.0f) || count.value <= 1) {
        cursor->segment = 0;
        cursor->distance = 0.0f;
        travelled = 0.0f;
        return {};
    }
    D3DXVECTOR3 at, direction;
    // A head at the start lays its first particle at distance 0 before moving.
    if (travelled == 0.0f) {
        cursor->AdvanceOffset(0.0f, 0.0f, &at, &direction);
        Lay(at, direction);
    }
    // For example, length 300 with a 3 s cycle and dt 0.1 moves the head 10.
    travelled += length * dt / cycle;
    // count - 1 gaps put the first and last particles at the ends: count 4 on length 300 lays at
    // 0, 100, 200 and 300.
    const float spacing = length / float(count.value - 1);
    if (!(spacing > 0.0f)) return {};
    // However many spacings a frame passes, it lays at most the system's bound; the head
    // jumps over the rest.
    std::size_t steps = 0;
    // The test is strict, so a remainder exactly equal to the spacing waits for the next frame.
    while (travelled > spacing) {
        if (++steps > kMaxClassicParticlesPerSystem) {
            // For example, 5.5 spacings still pending skip ceil(5.5) - 1 = 5 spacings and keep
            // half a spacing.
            const float skipped = std::ceil(travelled / spacing) - 1.0f;
            if (skipped > 0.0f) cursor->AdvanceOffset(skipped * spacing, 0.0f, &at, &direction);
            travelled = std::fmod(travelled, spacing);
            break;
        }
        cursor->AdvanceOffset(spacing, 0.0f, &at, &direction);
        Lay(at, direction);
        travelled -= spacing;
    }
    return {};
}

void ZQI_ParticleTrace::Lay(const D3DXVECTOR3& at, const D3DXVECTOR3& direction)
{
    // When the budget is full the particle is dropped, but the head still moves on.
    if (Allowance(1) < 1) return;
    CtrlParticleHolder p(new CtrlParticle(at + RandomDirectionZ(float(scatter.value), 0.0f, 360.0f)));
    params.InitParticle(*p, RoutineHolder(new IPR_ConstantAge(lifetime.result)));
    D3DXVECTOR3 along(0, 0, 0);
    // A zero direction leaves along at zero, and the drift is not turned.
    const float l = D3DXVec3Length(&direction);
    if (l > 0.0f) along = direction / l;
    if (params.orientation.value == 1) p->matrix = p->matrix * MatrixRotationZBetween(along, D3DXVECTOR3(1, 0, 0));
    // The drift is at right angles to the path: (0, 0, drift) turned about the path direction.
    D3DXVECTOR3 drift(0, 0, driftSpeed.result);
    // A random angle in degrees, converted to radians.
    const float angle = RandomUnit() * 360.0f * D3DX_PI / 180.0f;
    if (l > 0.0f) {
        D3DXMATRIX turn;
        D3DXMatrixRotationAxis(&turn, &along, angle);
        D3DXVec3TransformNormal(&drift, &drift, &turn);
    }
    p->velocity = drift;
    p->AddRoutine(RoutineHolder(new IPR_Kinematic()), false);
    particles.push_back(std::move(p));
}

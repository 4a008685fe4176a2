/*
 * Keeps a spline path whose control points are stored and whose sample table is rebuilt from them
 * on read, and two emitters built on it. Save writes the subclass's header and fields, then the
 * line level (its header, the points, the emitter level). Read must rebuild the samples before any
 * Emit, because the line emitter's particles get cursors over `path.samples` and the path emitter
 * seeks along them. The line emitter hands each newborn a path tracker. The path emitter places
 * newborns at random arc lengths and moves them kinematically.
 */
#include "particles/engine/geometry/line_emitters.h"

#include "framework/archive/archive.h"
#include "framework/helpers/direction_helpers.h"
#include "framework/helpers/math_helpers.h"
#include "framework/params/param_io.h"
#include "geometry/curves/control_points.h"
#include "particles/engine/transforms/force_transforms.h"
#include "particles/engine/transforms/path_transforms.h"
#include "particles/engine/transforms/transform.h"

// ---- line level ----

ZQI_PSGeometry_Line::ZQI_PSGeometry_Line()
{
    // Set in the constructor so that the Rebuild in ReadLineBody tessellates with it.
    path.steps = 30;
}

bool ZQI_PSGeometry_Line::Save(DS_IOF_Archive& ar)
{
    SaveLineLevel(ar);
    return true;
}

void ZQI_PSGeometry_Line::SaveLineLevel(DS_IOF_Archive& ar) const
{
    ar.WriteClassHeader(u"ZQI_PSGeometry_Line", 1);
    WriteBSplinePointVector(ar, path.points);
    SaveEmitterLevel(ar);
}

void ZQI_PSGeometry_Line::ReadLineLevel(DS_IOF_Archive& ar)
{
    ar.ReadClassHeader();
    ReadLineBody(ar);
}

void ZQI_PSGeometry_Line::ReadLineBody(DS_IOF_Archive& ar)
{
    ReadBSplinePointVector(ar, path.points);
    // Rebuilt right after the points so the samples match them before the emitter level is read;
    // this order mirrors SaveLineLevel's writes.
    path.Rebuild();
    ReadEmitterBody(ar, ar.ReadClassHeader());
}

// ---- line emitter ----

bool ZQI_PSGeomEmit_Line::Save(DS_IOF_Archive& ar)
{
    ar.WriteClassHeader(u"ZQI_PSGeomEmit_Line", 2);
    SaveLineLevel(ar);
    return true;
}

bool ZQI_PSGeomEmit_Line::Read(DS_IOF_Archive& ar, uint32_t version)
{
    // Version 1 streams have no line-level header, so the body is read straight; Save writes
    // version 2, which carries the full line level.
    if (version == 1)
        ReadLineBody(ar);
    else
        ReadLineLevel(ar);
    return true;
}

ParticleList ZQI_PSGeomEmit_Line::Emit(float dt, const DS_SafePtr<Particle>& parent)
{
    // Flagged relative and ending with their parent; the two false fields are passed as they
    // stand.
    ParticleList made = NewbornsOfStep(dt, parent, {kParticleRelative | kParticleDiesWithParent, false, false});
    for (const auto& p : made) {
        // Each particle gets its own cursor, so its progress along the shared samples is its own;
        // the tracker also takes the jittered start speed and one random unit value.
        DS_SafePtr<CurveCursor> cursor(new CurveCursor{&path.samples});
        AttachTransform<PtclTr_PathTracker>(*p, cursor, JitterRef(startSpeed), RandomUnit());
        // A still step puts the particle on the path's start.
        p->Update(0.0f);
    }
    particles.insert(particles.end(), made.begin(), made.end());
    return made;
}

// ---- path emitter ----

bool ZQI_PSGeomEmit_Path::Save(DS_IOF_Archive& ar)
{
    ar.WriteClassHeader(u"ZQI_PSGeomEmit_Path", 1);
    WriteParam(ar, absoluteDirection);
    WriteParam(ar, sector);
    WriteParam(ar, sector.spread);
    SaveLineLevel(ar);
    return true;
}

bool ZQI_PSGeomEmit_Path::Read(DS_IOF_Archive& ar, uint32_t)
{
    ReadParamDirect(ar, absoluteDirection);
    ReadParamDirect(ar, sector);
    sector.UpdateVectors();
    ReadParamDirect(ar, sector.spread);
    ReadLineLevel(ar);
    return true;
}

ParticleList ZQI_PSGeomEmit_Path::Emit(float dt, const DS_SafePtr<Particle>& parent)
{
    // Unlike the line emitter's newborns, these are relative but not flagged to die with the
    // parent.
    ParticleList made = NewbornsOfStep(dt, parent, {kParticleRelative, true, false});
    const CurveTable& table = path.samples;
    // Example: a sector at 90 with spread 40 gives half 20, so turns fall between 70 and 110
    // degrees.
    const float direction = static_cast<float>(sector.value), half = static_cast<float>(sector.spread.value) / 2.0f;
    for (const auto& p : made) {
        // A path of fewer than two samples has no length: every particle sits at its start.
        const float s = RandomUnit() * CurveTableLength(table);
        D3DXVECTOR3 tangent(1.0f, 0.0f, 0.0f);
        // One sample gives its point and tangent; none leaves the start position as it is.
        if (!table.empty()) {
            CurveCursor cursor{&table};
            cursor.SeekOffset(s, 0.0f, &p->Position(), &tangent);
        }
        const D3DXVECTOR3 turn = RandomDirectionZ(1.0f, direction - half, direction + half);
        if (absoluteDirection.value != 0) {
            p->Direction() = turn;
        } else {
            D3DXVECTOR3 along;
            // The tangent is normalised first, so the jittered start speed below alone sets the
            // particle's speed.
            D3DXVec3Normalize(&along, &tangent);
            const D3DXMATRIX m = MatrixRotationZBetween(turn, D3DXVECTOR3(1.0f, 0.0f, 0.0f));
            D3DXVec3TransformCoord(&p->Direction(), &along, &m);
        }
        p->Velocity() = p->Direction() * startSpeed.Jittered(RandomUnit());
        AttachTransform<PtclTr_Kinematic>(*p);
        // An update of zero time lets the kinematic transform act once before the first frame.
        p->Update(0.0f);
    }
    particles.insert(particles.end(), made.begin(), made.end());
    return made;
}

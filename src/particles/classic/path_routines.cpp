/*
 * Ties a particle to a curve in three ways: by advancing a cursor, by seeking the arc length equal
 * to its age, or by reading the sample named by its path index. Each routine offsets the particle
 * sideways along the curve by the value from Lateral. A cursor or table that is missing, or too
 * short, ends the particle or yields a length of 0.
 */
#include "particles/classic/path_routines.h"

#include <algorithm>

#include "geometry/curves/curve.h"

namespace {

// Sideways distance of a particle from its curve.
float Lateral(const CtrlParticle& p, const uint32_t* width)
{
    // Example: channel 0.5, side −1 and width 3 give an offset of −1.5; a null width counts as 1.
    const float w = width ? static_cast<float>(*width) : 1.0f;
    return p.Channel(CtrlParticle::kChannelWidth) * p.floats[CtrlParticle::kSide + 2] * w;
}

const CurveTable* TableOf(const DS_SafePtr<CurveCursor>& cursor)
{
    return cursor ? cursor->samples : nullptr;
}

}  // namespace

float IPR_ConstPath::Lifetime() const
{
    return path ? path->Length() : 0.0f;
}

bool IPR_PathTracker::Step(float dt, CtrlParticle& particle)
{
    if (!cursor) return false;
    // Example: factor 2, dt 0.5 and a null speed advance the particle by 1 along the curve, and
    // its age grows by the same amount.
    const float d = factor * dt * (refs.speed ? *refs.speed : 1.0f);
    particle.Age() += d;
    return cursor->AdvanceOffset(d, Lateral(particle, refs.width), &particle.position, &particle.velocity);
}

float IPR_PathTracker::Lifetime() const
{
    const CurveTable* table = TableOf(cursor);
    return table ? CurveTableLength(*table) : 0.0f;
}

bool IPR_PathPoint::Step(float, CtrlParticle& particle)
{
    if (!cursor) return false;
    const bool inside = cursor->SeekOffset(particle.Age(), Lateral(particle, width), &particle.position,
                                           &particle.velocity);
    // Recording the segment lets IPR_IndexedPathPoint later place a particle by index.
    particle.pathIndex = cursor->segment;
    return inside;
}

bool IPR_IndexedPathPoint::Step(float, CtrlParticle& particle)
{
    const CurveTable* table = TableOf(cursor);
    // Fewer than two samples give no segment, so the particle ends.
    if (!table || table->size() < 2) return false;
    const int last = static_cast<int>(table->size()) - 1;
    const CurveSample& s = (*table)[std::clamp<int>(particle.pathIndex, 0, last)];
    const float lateral = Lateral(particle, width);
    // The offset runs along (ty, −tx), which is perpendicular to the sample's tangent.
    particle.position = D3DXVECTOR3(s.x + s.ty * lateral, s.y - s.tx * lateral, 0.0f);
    particle.velocity = D3DXVECTOR3(s.tx, s.ty, s.tz);
    return true;
}

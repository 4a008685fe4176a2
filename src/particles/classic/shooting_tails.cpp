// The shots' tails: each pair's ribbon from its end Y over every path sample up to its head
// X, displaced by the pair's wave, into batch 1. The quads a frame writes are counted in
// 64 bits beforehand; the batch holds at most 65 536 and the writers stop there.
#include "geometry/vec3.h"
#include "particles/classic/float_routines.h"
#include "particles/classic/particle_system_mech.h"
#include "particles/classic/path_routines.h"
#include "particles/classic/shooting_line.h"

namespace {

// Arc length at sample i: 0 before the second sample, the cumulative length the previous
// sample stores, the whole length from the last sample on.
float ArcAtSample(const CurveTable& table, int i, float total)
{
    if (i < 1) return 0.0f;
    if (i > int(table.size()) - 2) return total;
    return table[std::size_t(i) - 1].arcEnd;
}

// Quads a tail writes: one per sample after its end up to its head, and the head's.
std::int64_t TailQuads(const CtrlParticle& x, const CtrlParticle& y)
{
    const std::int64_t between = std::int64_t(x.pathIndex) - y.pathIndex;
    return (between > 0 ? between : 0) + 1;
}

}  // namespace

float ZQI_ShootingLine::TailWidthAt(const CtrlParticle& p, const CtrlParticle& x) const
{
    const float t = float(tailLength.value);
    const float b = t > 0.0f ? 1.0f - LineRatio(x.Age() - p.Age(), t) : 1.0f;
    return width.result * EnvelopeAt(tailWidthEnvelope, b);
}

RibbonPoint ZQI_ShootingLine::RibbonPointOf(const CtrlParticle& p, const CtrlParticle& x) const
{
    const float t = float(tailLength.value);
    const float b = t > 0.0f ? 1.0f - LineRatio(x.Age() - p.Age(), t) : 1.0f;
    RibbonPoint point;
    point.position = p.position;
    point.tangent = geom::Normalize(p.velocity);
    SetRibbonColour(point, lineParams, lineParams.OpacityByte() * EnvelopeAt(lineParams.alphaEnvelope, b));
    point.v = LineRatio(p.Age(), RibbonTextureLength(lineParams, width.result));
    return point;
}

float ZQI_ShootingLine::TailEnd(const ShotPair& pair) const
{
    const float behind = pair.head->Age() - float(tailLength.value);
    return behind > 0.0f ? behind : 0.0f;
}

std::int64_t ZQI_ShootingLine::StepPairs(float dt)
{
    const float L = PathLength();
    std::int64_t quads = 0;
    for (auto it = pairs.begin(); it != pairs.end();) {
        CtrlParticle& x = *it->head;
        CtrlParticle& y = *it->tail;
        x.Update(dt);
        y.Age() = TailEnd(*it);
        // A tail whose end has left the path is done (a distance that is no number too).
        if (!(y.Age() <= L)) {
            it = pairs.erase(it);
            continue;
        }
        y.Update(0.0f);
        quads += TailQuads(x, y);
        ++it;
    }
    return quads;
}

std::uint32_t ZQI_ShootingLine::WriteTails()
{
    ClassicBatch* batch = mech ? mech->Batch(1) : nullptr;
    const std::uint32_t capacity = batch ? mech->quadCounts[1] : 0;
    if (capacity == 0) return 0;
    DX_V::PCT* vertices = batch->vertices.Lock<DX_V::PCT>(4 * capacity);
    if (!vertices) return 0;
    const float L = PathLength();
    const int last = int(samples.size()) - 1;
    std::uint32_t written = 0;
    const auto placeIfNeeded = [this](RibbonPoint& point, const CtrlParticle& p, const CtrlParticle& x,
                                      const RibbonPoint& toward) {
        if (point.edgesValid != 0.0f) return;
        point.tangent = geom::Normalize(toward.position - point.position);
        point.PlaceEdges(TailWidthAt(p, x) * 0.5f);
    };
    for (ShotPair& pair : pairs) {
        if (written == capacity) break;
        const CtrlParticle& x = *pair.head;
        const CtrlParticle& y = *pair.tail;
        CtrlParticle walker(D3DXVECTOR3(0.0f, 0.0f, 0.0f));
        walker.pathIndex = y.pathIndex + 1;
        walker.floats[CtrlParticle::kSide + 2] = y.floats[CtrlParticle::kSide + 2];
        walker.AddRoutine(
            RoutineHolder(new IPR_Harmonic(CtrlParticle::kChannelWidth, pair.phase, 0.0f, waveFrequency.result, 1.0f)),
            true);
        walker.AddRoutine(RoutineHolder(new IPR_IndexedPathPoint(&waveAmplitude.value, cursor)), false);
        RibbonPoint previous = RibbonPointOf(y, x);
        const CtrlParticle* previousParticle = &y;
        while (walker.pathIndex <= x.pathIndex && written < capacity) {
            walker.Age() = ArcAtSample(samples, walker.pathIndex, L);
            walker.Update(0.0f);
            RibbonPoint next = RibbonPointOf(walker, x);
            placeIfNeeded(previous, *previousParticle, x, next);
            BuildRibbonQuadAlongSegment(vertices + 4 * written, previous, TailWidthAt(walker, x), next);
            ++written;
            previous = next;
            previousParticle = &walker;
            ++walker.pathIndex;
        }
        if (written == capacity) break;
        const CtrlParticle* end = &x;
        if (!(x.Age() < L)) {
            walker.pathIndex = last;
            walker.Age() = L;
            walker.Update(0.0f);
            end = &walker;
        }
        RibbonPoint next = RibbonPointOf(*end, x);
        placeIfNeeded(previous, *previousParticle, x, next);
        BuildRibbonQuadAtTangent(vertices + 4 * written, previous, TailWidthAt(*end, x), next);
        ++written;
    }
    batch->vertices.Unlock();
    return written;
}

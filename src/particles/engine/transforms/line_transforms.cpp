/*
 * Curve-shaping steps and their helpers: line attributes driven by graphs, fractal midpoints that
 * ease between random targets, and a looped noise of several octaves. PtclTr_PerlinCurve builds
 * one PtclTr_PerlinOctave per octave and advances every octave's knots once per frame. Each
 * octave's Apply then samples its knots at a node's x and adds the weighted noise to the
 * along-offset channel. The same AdvanceTargets walk drives both fractal phases and knot phases,
 * with targets drawn as RandomUnit() * 2 - 1.
 */
#include "particles/engine/transforms/line_transforms.h"

#include <cmath>

#include "framework/helpers/math_helpers.h"
#include "particles/engine/particle/spawn_budget.h"

namespace {

float UnitClamped(float t)
{
    // NaN fails t > 0 and so yields 0.
    return t > 0.0f ? (t < 1.0f ? t : 1.0f) : 0.0f;
}

// One frame of an eased random walk: past 1 the next target becomes the previous one and a new
// target is drawn. A step above 1 wraps the phase instead of letting it grow.
void AdvanceTargets(float& phase, float& previous, float& next, float step)
{
    phase += step;
    if (phase > 1.0f) {
        previous = next;
        phase -= 1.0f;
        next = RandomUnit() * 2.0f - 1.0f;
        // Example: phase 0.9 plus a step of 2.5 gives 3.4, then 2.4 after the first subtraction,
        // then 0.4 after the floor.
        if (phase > 1.0f) phase -= std::floor(phase);
    }
}

}  // namespace

float Smoothstep(float t)
{
    t = UnitClamped(t);
    // The slope is zero at both ends, so consecutive eased segments join without a kink.
    return 3.0f * t * t - 2.0f * t * t * t;
}

float Smootherstep(float t)
{
    t = UnitClamped(t);
    return t * t * t * (t * (6.0f * t - 15.0f) + 10.0f);
}

bool PtclTr_LineGeom::Apply(float, Particle& p)
{
    if (!blocks) return true;
    for (int k = 0; k < 4; ++k) {
        const JitterGraphBlock* b = blocks->attributes[k];
        // A missing block, or one whose graph has no value, leaves that line attribute as it was.
        if (!b || !b->graph.value) continue;
        p.line[k] = b->pair.Jittered(RandomUnit()) * b->graph.Evaluate(p.Life());
    }
    return true;
}

PtclTr_FractalPnt::PtclTr_FractalPnt(const FractalCurveRef* population, DS_SafePtr<Particle> a,
                                     DS_SafePtr<Particle> b, float phaseValue, float previous, float next)
    : curve(population), neighbourA(std::move(a)), neighbourB(std::move(b)), previousTarget(previous),
      nextTarget(next), phase(phaseValue)
{
}

bool PtclTr_FractalPnt::Apply(float, Particle& p)
{
    // If any reference is missing, the point stays where it is and its phase does not advance.
    if (!curve || !curve->subdivisionStep || !curve->displacement || !neighbourA || !neighbourB) return true;
    AdvanceTargets(phase, previousTarget, nextTarget, *curve->subdivisionStep);
    // This eases between the previous and next targets; for example, phase 0.5 gives the halfway
    // value.
    const float c = Smootherstep(phase) * (nextTarget - previousTarget) + previousTarget;
    const float d = *curve->displacement;
    const D3DXVECTOR3& a = neighbourA->Position();
    const D3DXVECTOR3& b = neighbourB->Position();
    // (b - a) turned a quarter turn in the xy plane and scaled by c times the displacement offsets
    // the midpoint, while z stays at the midpoint. Example: a = (0,0), b = (2,0) and c·d = 0.5
    // give (1, 1).
    p.Position() = D3DXVECTOR3((a.x + b.x) / 2.0f - (b.y - a.y) * c * d, (a.y + b.y) / 2.0f + (b.x - a.x) * c * d,
                               (a.z + b.z) / 2.0f);
    return true;
}

PerlinKnot RandomPerlinKnot()
{
    PerlinKnot k;
    k.phase = RandomUnit();
    k.previous = RandomUnit() * 2.0f - 1.0f;
    k.next = RandomUnit() * 2.0f - 1.0f;
    // current equals previous until the first AdvanceKnots call eases it.
    k.current = k.previous;
    return k;
}

PtclTr_PerlinOctave::PtclTr_PerlinOctave(const PerlinCurveRef* population, uint32_t periods, float weightValue,
                                         size_t knotCount)
    : PtclTr_FloatPrm(kChannelOffsetAlong), curve(population), periodCount(periods), weight(weightValue)
{
    knots.reserve(knotCount);
    for (size_t i = 0; i < knotCount; ++i) knots.push_back(RandomPerlinKnot());
}

bool PtclTr_PerlinOctave::Apply(float, Particle& p)
{
    if (!curve || !curve->amplitude || !curve->amplitude->graph.value || knots.empty()) return true;
    const float x = p.Position().x;
    // A missing noise scale counts as 1.
    const float scale = curve->noiseScale ? static_cast<float>(*curve->noiseScale) : 1.0f;
    const float amplitude = curve->amplitude->pair.value.result * scale * curve->amplitude->graph.Evaluate(x);
    const float r = weight * amplitude;
    const float offset = curve->phaseOffset ? *curve->phaseOffset : 0.0f;
    // t is the knot coordinate, x shifted by the scroll offset and multiplied by periodCount; for
    // example, x = 0.3, offset 0 and 4 periods give 1.2, which is knot 1 with fraction 0.2.
    const double t = (static_cast<double>(offset) + x) * periodCount;
    // A non-finite t skips the node instead of being used as an index.
    if (!std::isfinite(t)) return true;
    const double h = std::trunc(t);
    const double n = static_cast<double>(knots.size());
    double at = std::fmod(h, n);
    // fmod keeps the sign of h, so negative coordinates are moved up into [0, n) to wrap the loop;
    // for example, h = -1 with 5 knots gives knot 4.
    if (at < 0.0) at += n;
    const size_t i = static_cast<size_t>(at);
    float m = knots[i].current;
    const float f = static_cast<float>(t - h);
    // This eases toward the next knot, with the last knot wrapping to the first; a zero fraction
    // takes the knot's own value.
    if (f != 0.0f) m = Smoothstep(f) * (knots[(i + 1) % knots.size()].current - m) + m;
    Channel(p) += m * r;
    return true;
}

void PtclTr_PerlinOctave::AdvanceKnots()
{
    if (!curve || !curve->knotStep) return;
    const float step = *curve->knotStep;
    for (PerlinKnot& k : knots) {
        AdvanceTargets(k.phase, k.previous, k.next, step);
        k.current = Smoothstep(k.phase) * (k.next - k.previous) + k.previous;
    }
}

PtclTr_PerlinCurve::PtclTr_PerlinCurve(const PerlinCurveRef* population, uint32_t octaveCount, uint32_t density)
    : curve(population)
{
    for (uint32_t i = 1; i <= octaveCount; ++i) {
        // 2^(i-1) + 1 stays within 64 bits only for i below 64; far below that the cap applies.
        if (i > 32) break;
        // The base is 2 for i = 1, then 3, 5 and 9 for i = 2, 3 and 4.
        const uint64_t base = i == 1 ? 2u : (uint64_t{2} << (i - 2)) + 1u;
        const uint64_t count = SaturatingProduct(base, density);
        // A zero or over-cap count stops the loop, so every later octave is dropped as well; a
        // density of 0 makes no octaves.
        if (count == 0 || count > kMaxNewbornsPerCall) break;
        // periods is count - 1 and the weight is 1/i; for example, i = 2 with density 4 gives 12
        // knots, 11 periods and weight 0.5.
        octaves.emplace_back(new PtclTr_PerlinOctave(population, static_cast<uint32_t>(count) - 1,
                                                     1.0f / static_cast<float>(i), static_cast<size_t>(count)));
    }
}

bool PtclTr_PerlinCurve::Apply(float, Particle&)
{
    for (DS_SafePtr<ZQI_PtclTransform>& octave : octaves)
        if (octave) static_cast<PtclTr_PerlinOctave*>(octave.Get())->AdvanceKnots();
    return true;
}

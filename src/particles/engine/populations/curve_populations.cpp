/*
 * Builds curve particles, one per parent, each paired in a record with its own list of node
 * particles on the unit segment, whose positions give the curve's shape. The shared base spawns
 * the curves, attaches their look, and each frame updates the curve particles and drops the
 * records of dead ones; each kind then steps the nodes of the live records. Node counts are worked
 * out in 64 bits and cut to the spawn allowance before any node is made. Each kind reads and
 * writes its own fields first and the shared curves level after, in the same order both ways.
 */
#include "particles/engine/populations/curve_populations.h"

#include <algorithm>
#include <cmath>

#include "framework/archive/archive.h"
#include "framework/helpers/math_helpers.h"
#include "framework/params/param_io.h"
#include "particles/engine/geometry/slider_setup.h"
#include "particles/engine/particle/spawn_budget.h"
#include "particles/engine/particle/visit_and_compact.h"
#include "particles/engine/transforms/force_transforms.h"
#include "particles/engine/transforms/life_transforms.h"
#include "particles/engine/transforms/spin_transforms.h"
#include "platform/win32/crt_rand.h"

namespace {

DS_SafePtr<Particle> NewNode(float x)
{
    DS_SafePtr<Particle> node(new Particle());
    node->Reset();
    node->Position() = D3DXVECTOR3(x, 0.0f, 0.0f);
    return node;
}

// A stored count of 0 would divide by zero or never end a loop.
void ReadCountAtLeastOne(DS_IOF_Archive& ar, MediaParamT<unsigned>& param)
{
    ReadParamDirect(ar, param);
    param.value = std::max(param.value, 1u);
}

// How many of `wanted` nodes one curve may have; fewer than 2 make no curve.
uint64_t NodeAllowance(uint64_t wanted)
{
    const uint64_t n = SpawnAllowance(wanted);
    return n < 2 ? 0 : n;
}

// n nodes spread evenly from x = 0 to x = 1 (n >= 2).
DS_SafePtr<ZQI_PtclSysPhys_Points> EvenNodes(uint64_t n)
{
    DS_SafePtr<ZQI_PtclSysPhys_Points> nodes(new ZQI_PtclSysPhys_Points());
    nodes->particles.reserve(static_cast<std::size_t>(n));
    // With n = 3 the x values are 0, 0.5 and 1; an allowance of 0 gives an empty list.
    for (uint64_t i = 0; i < n; ++i)
        nodes->particles.push_back(NewNode(n < 2 ? 0.0f : static_cast<float>(i) / static_cast<float>(n - 1)));
    return nodes;
}

void StepSpeed(MediaSpeedParam& speed, float dt)
{
    // step is this frame's advance (rate x dt) and total the running sum; the populations' refs
    // read these, so the clock must move before nodes are stepped.
    speed.step = speed.result * dt;
    speed.total += speed.step;
}

// Midpoints after both their neighbours; the ends are never touched.
void Refine(ParticleList& nodes, std::size_t lo, std::size_t hi)
{
    // Example: with five nodes, Refine(0, 4) places node 2 from nodes 0 and 4, then node 1 from 0
    // and 2 and node 3 from 2 and 4, the order the fractal levels made them.
    if (hi - lo < 2) return;
    const std::size_t m = lo + (hi - lo) / 2;
    nodes[m]->Update(0.0f);
    Refine(nodes, lo, m);
    Refine(nodes, m, hi);
}

}  // namespace

// ---- curves ----

ZQI_PtclSysPhys_Curves::ZQI_PtclSysPhys_Curves()
{
    lineAttribute0.pair.value.Set(1, nullptr);
    lineAttribute2.pair.value.Set(1, nullptr);
    auto* zeros = new ZQI_VGraph_Line();
    zeros->SetNodes({{0.0f, 0.0f}, {0.25f, 0.0f}, {0.75f, 0.0f}, {1.0f, 0.0f}});
    lineAttribute2.graph.SetGraph(DS_SafePtr<ZQI_VGraph>(zeros));
    lineAttribute3.pair.value.Set(1, nullptr);
    // lineBlocks points at this object's own members, and the line geometry transform reads them
    // through it; a copy would still point at the original.
    lineBlocks.attributes[0] = &lineAttribute0;
    lineBlocks.attributes[1] = &lineAttribute1;
    lineBlocks.attributes[2] = &lineAttribute2;
    lineBlocks.attributes[3] = &lineAttribute3;
}

void ZQI_PtclSysPhys_Curves::ShowSecondWidthAndOpacity()
{
    lineAttribute1.pair.value.Set(1, nullptr);
    opacity.pair.value.Set(1, nullptr);
}

void ZQI_PtclSysPhys_Curves::SaveCurvesLevel(DS_IOF_Archive& ar) const
{
    // The order (attribute 1 before 0, then opacity, then 2 and 3) must match ReadCurvesLevel,
    // which skips the last two blocks for version 1.
    ar.WriteClassHeader(u"ZQI_PtclSysPhys_Curves", 2);
    WriteSpinParams(ar, spin);
    WriteJitterGraphBlock(ar, lineAttribute1);
    WriteJitterGraphBlock(ar, lineAttribute0);
    WriteJitterGraphBlock(ar, opacity);
    WriteJitterGraphBlock(ar, lineAttribute2);
    WriteJitterGraphBlock(ar, lineAttribute3);
    SaveStripesLevel(ar);
}

void ZQI_PtclSysPhys_Curves::ReadCurvesLevel(DS_IOF_Archive& ar)
{
    const uint32_t version = ar.ReadClassHeader();
    ReadSpinParams(ar, spin);
    ReadJitterGraphBlock(ar, lineAttribute1);
    ReadJitterGraphBlock(ar, lineAttribute0);
    ReadJitterGraphBlock(ar, opacity);
    if (version >= 2) {
        ReadJitterGraphBlock(ar, lineAttribute2);
        ReadJitterGraphBlock(ar, lineAttribute3);
    }
    ReadStripesLevel(ar);
}

void ZQI_PtclSysPhys_Curves::AttachLineTransforms(const DS_SafePtr<Particle>& curve)
{
    Particle& p = *curve;
    AttachTransform<PtclTr_InheritAge>(p);
    AttachTransform<PtclTr_LineGeom>(p, &lineBlocks);
    AttachTransform<PtclTr_TimePrm>(p, kChannelAlpha, &opacity);
    // Each curve gets its own spin: a start seed centred on 0, a speed seed and a direction of +1
    // or -1 from the parity of crt::rand.
    const float startSeed = 2.0f * RandomUnit() - 1.0f;
    const float speedSeed = RandomUnit();
    const int32_t sign = (crt::rand() % 2) != 0 ? 1 : -1;
    AttachTransform<PtclTr_StandardSpin>(p, &spin, startSeed, speedSeed, sign);
}

ParticleList ZQI_PtclSysPhys_Curves::SpawnFor(const ParticleList* parents)
{
    if (!parents) return {};
    ParticleList newborns;
    for (const DS_SafePtr<Particle>& parent : *parents) {
        // Each curve counts against the live budget, so the allowance is asked again per parent;
        // at the first refusal the remaining parents get no curve this call.
        if (SpawnAllowance(1) == 0) break;
        DS_SafePtr<Particle> curve(new Particle());
        curve->parent = parent;
        curve->Reset();
        AttachLineTransforms(curve);
        curve->flags |= kParticleRelative | kParticleDiesWithParent;
        records.push_back({curve, GenerateCurve(curve)});
        newborns.push_back(curve);
    }
    return newborns;
}

template <class NodeStep>
void ZQI_PtclSysPhys_Curves::StepCurves(float dt, NodeStep nodeStep)
{
    VisitAndCompact(records, [&](std::size_t i) {
        // A null or dead curve particle drops its record, nodes included, before the next record
        // is visited; the curve updates before nodeStep so its nodes see this frame's state.
        if (!records[i].head || !records[i].head->Update(dt)) return false;
        nodeStep(records[i]);
        return true;
    });
}

ParticleList ZQI_PtclSysPhys_Curves::Update(const ParticleList*, float dt)
{
    StepCurves(dt, [](StripeRecord&) {});
    return {};
}

// ---- line ----

bool ZQI_PtclSysPhys_LineCurv::Save(DS_IOF_Archive& ar)
{
    ar.WriteClassHeader(u"ZQI_PtclSysPhys_LineCurv", 1);
    WriteParam(ar, segments);
    SaveCurvesLevel(ar);
    return true;
}

bool ZQI_PtclSysPhys_LineCurv::Read(DS_IOF_Archive& ar, uint32_t)
{
    ReadCountAtLeastOne(ar, segments);
    ReadCurvesLevel(ar);
    return true;
}

DS_SafePtr<ZQI_PtclSysPhys_Points> ZQI_PtclSysPhys_LineCurv::GenerateCurve(const DS_SafePtr<Particle>&)
{
    // The + 1 is taken in 64 bits so the largest stored count does not wrap; 10 segments ask for
    // 11 nodes at x = 0, 0.1, ..., 1.
    return EvenNodes(NodeAllowance(uint64_t{std::max(segments.value, 1u)} + 1));
}

// ---- fractal ----

ZQI_PtclSysPhys_FractalCurv::ZQI_PtclSysPhys_FractalCurv()
{
    ShowSecondWidthAndOpacity();
    SetUpSlider(displacement, 0.004f, 0.0f, 50);
    SetUpSlider(speed, 0.1f, 0.0f, 50);
}

bool ZQI_PtclSysPhys_FractalCurv::Save(DS_IOF_Archive& ar)
{
    ar.WriteClassHeader(u"ZQI_PtclSysPhys_FractalCurv", 2);
    WriteParam(ar, levels);
    WriteParam(ar, displacement);
    WriteParam(ar, speed);
    SaveCurvesLevel(ar);
    return true;
}

bool ZQI_PtclSysPhys_FractalCurv::Read(DS_IOF_Archive& ar, uint32_t version)
{
    // levels has no floor: 0 levels gives just the two ends.
    ReadParamDirect(ar, levels);
    ReadParam(ar, displacement);
    if (version >= 2) ReadParam(ar, speed);
    ReadCurvesLevel(ar);
    return true;
}

DS_SafePtr<ZQI_PtclSysPhys_Points> ZQI_PtclSysPhys_FractalCurv::GenerateCurve(const DS_SafePtr<Particle>&)
{
    // Example: levels 16 asks 2^16 + 1 = 65537 nodes; the per-call cap allows 65536, so depth
    // drops to 15 and the curve gets 32769 nodes. A smaller allowance cuts deeper, at least to
    // depth 0.
    unsigned depth = std::min(levels.value, kMaxLevels);
    const uint64_t allowed = NodeAllowance((uint64_t{1} << depth) + 1);
    DS_SafePtr<ZQI_PtclSysPhys_Points> nodes(new ZQI_PtclSysPhys_Points());
    if (allowed == 0) return nodes;
    while ((uint64_t{1} << depth) + 1 > allowed) --depth;
    ParticleList line{NewNode(0.0f), NewNode(1.0f)};
    for (unsigned level = 0; level < depth; ++level) {
        ParticleList finer;
        finer.reserve(line.size() * 2 - 1);
        for (std::size_t i = 0; i + 1 < line.size(); ++i) {
            finer.push_back(line[i]);
            // Each pass puts a midpoint between every neighbouring pair, so n nodes become 2n - 1;
            // Update(0) places it at once, so the next level's midpoints read placed neighbours.
            DS_SafePtr<Particle> m = NewNode(0.0f);
            const float phase = RandomUnit();
            const float previous = 2.0f * RandomUnit() - 1.0f;
            const float next = 2.0f * RandomUnit() - 1.0f;
            AttachTransform<PtclTr_FractalPnt>(*m, &ref_, line[i], line[i + 1], phase, previous, next);
            m->Update(0.0f);
            finer.push_back(m);
        }
        finer.push_back(line.back());
        line.swap(finer);
    }
    nodes->particles = std::move(line);
    return nodes;
}

ParticleList ZQI_PtclSysPhys_FractalCurv::Update(const ParticleList*, float dt)
{
    // The clock moves first because ref_ reads speed.step while the midpoints are placed.
    StepSpeed(speed, dt);
    StepCurves(dt, [](StripeRecord& r) {
        ParticleList& nodes = r.points->particles;
        if (!nodes.empty()) Refine(nodes, 0, nodes.size() - 1);
    });
    return {};
}

// ---- random ----

ZQI_PtclSysPhys_RandomCurv::ZQI_PtclSysPhys_RandomCurv()
{
    ShowSecondWidthAndOpacity();
    SetUpSlider(roughness, 0.016f, 0.0f, 50);
    SetUpSlider(speed, 0.1f, 0.0f, 50);
}

bool ZQI_PtclSysPhys_RandomCurv::Save(DS_IOF_Archive& ar)
{
    ar.WriteClassHeader(u"ZQI_PtclSysPhys_RandomCurv", 1);
    WriteParam(ar, segments);
    WriteParam(ar, roughness);
    WriteParam(ar, speed);
    SaveCurvesLevel(ar);
    return true;
}

bool ZQI_PtclSysPhys_RandomCurv::Read(DS_IOF_Archive& ar, uint32_t)
{
    ReadCountAtLeastOne(ar, segments);
    ReadParam(ar, roughness);
    ReadParam(ar, speed);
    ReadCurvesLevel(ar);
    return true;
}

std::vector<D3DXVECTOR3> ZQI_PtclSysPhys_RandomCurv::RandomPolyline(unsigned segmentCount) const
{
    const unsigned s = std::max(segmentCount, 1u);
    const float a = roughness.result;
    const D3DXVECTOR3 target(1.0f, 0.0f, 0.0f);
    std::vector<D3DXVECTOR3> points;
    points.reserve(std::size_t{s} + 1);
    points.emplace_back(0.0f, 0.0f, 0.0f);
    // All points but the last: each step is an equal share of the distance left, so with 2
    // segments and roughness 0 the points are (0, 0, 0), (0.5, 0, 0) and (1, 0, 0).
    for (unsigned i = 0; i + 1 < s; ++i) {
        const D3DXVECTOR3 d = target - points.back();
        const float step = D3DXVec3Length(&d) / static_cast<float>(s - i);
        const float u1 = RandomUnit() * 2.0f * a - a;
        const float u2 = RandomUnit() * 2.0f * a - a;
        // Each component takes in the other one scaled by a random value from the roughness before
        // normalising; the last point is set to the target, so every polyline ends at (1, 0, 0).
        D3DXVECTOR3 direction(d.x + u1 * d.y, d.y + u2 * d.x, d.z);
        D3DXVec3Normalize(&direction, &direction);
        points.push_back(points.back() + direction * step);
    }
    points.push_back(target);
    return points;
}

DS_SafePtr<ZQI_PtclSysPhys_Points> ZQI_PtclSysPhys_RandomCurv::GenerateCurve(const DS_SafePtr<Particle>&)
{
    DS_SafePtr<ZQI_PtclSysPhys_Points> nodes(new ZQI_PtclSysPhys_Points());
    const uint64_t allowed = NodeAllowance(uint64_t{std::max(segments.value, 1u)} + 1);
    if (allowed == 0) return nodes;
    const unsigned s = static_cast<unsigned>(allowed - 1);
    const std::vector<D3DXVECTOR3> from = RandomPolyline(s);
    const std::vector<D3DXVECTOR3> to = RandomPolyline(s);
    for (std::size_t i = 0; i < from.size(); ++i) {
        DS_SafePtr<Particle> node(new Particle(from[i]));
        // Each node starts on one polyline with a velocity spanning to the matching point of the
        // other.
        node->Velocity() = to[i] - from[i];
        AttachTransform<PtclTr_Kinematic>(*node);
        nodes->particles.push_back(node);
    }
    // The list has at least two nodes here; the first node's life holds the clock total,
    // speed.total + 1, at which the curve next gets new targets.
    nodes->particles.front()->Life() = speed.total + 1.0f;
    return nodes;
}

ParticleList ZQI_PtclSysPhys_RandomCurv::Update(const ParticleList*, float dt)
{
    StepSpeed(speed, dt);
    const float step = speed.step;
    StepCurves(dt, [this, step](StripeRecord& r) {
        ParticleList& nodes = r.points->particles;
        // Once the clock passes that reading, velocities aim from each node's current position, so
        // the morph goes on without a jump, and the next change is set one unit of total later.
        if (!nodes.empty() && nodes.front()->Life() < speed.total) {
            const std::vector<D3DXVECTOR3> next = RandomPolyline(static_cast<unsigned>(nodes.size() - 1));
            for (std::size_t i = 0; i < nodes.size() && i < next.size(); ++i)
                nodes[i]->Velocity() = next[i] - nodes[i]->Position();
            nodes.front()->Life() = speed.total + 1.0f;
        }
        // Nodes move by the clock's step, not by dt, so the morph follows the speed setting.
        r.points->Update(nullptr, step);
    });
    return {};
}

// ---- Perlin ----

ZQI_PtclSysPhys_PerlinCurv::ZQI_PtclSysPhys_PerlinCurv()
{
    ShowSecondWidthAndOpacity();
    SetUpSlider(amplitude.pair.value, 0.002f, 0.0f, 50);
    SetUpSlider(knotSpeed, 0.05f, 0.0f, 50);
    SetUpSlider(scrollSpeed, 0.01f, 0.0f, 0);
}

bool ZQI_PtclSysPhys_PerlinCurv::Save(DS_IOF_Archive& ar)
{
    ar.WriteClassHeader(u"ZQI_PtclSysPhys_PerlinCurv", 4);
    WriteParam(ar, segments);
    WriteJitterGraphBlock(ar, amplitude);
    WriteParam(ar, octaves);
    WriteParam(ar, density);
    WriteParam(ar, knotSpeed);
    WriteParam(ar, scrollSpeed);
    SaveCurvesLevel(ar);
    return true;
}

bool ZQI_PtclSysPhys_PerlinCurv::Read(DS_IOF_Archive& ar, uint32_t version)
{
    ReadCountAtLeastOne(ar, segments);
    if (version == 1) {
        amplitude.pair.value.Set(0, nullptr);
    } else if (version == 2) {
        ReadParam(ar, amplitude.pair.value);
    } else {
        ReadJitterGraphBlock(ar, amplitude);
        ReadCountAtLeastOne(ar, octaves);
        ReadCountAtLeastOne(ar, density);
        ReadParam(ar, knotSpeed);
        if (version >= 4) ReadParam(ar, scrollSpeed);
    }
    ReadCurvesLevel(ar);
    return true;
}

uint64_t ZQI_PtclSysPhys_PerlinCurv::NodeCount() const
{
    // Octaves past 33 only repeat the saturation below.
    const unsigned o = std::clamp(octaves.value, 1u, 33u);
    // base is the finest octave's knot count: 2 for one octave, else 2^(o-1) + 1, so 3 for two and
    // 5 for three; the clamp keeps the shift at most 31 bits.
    const uint64_t base = o == 1 ? 2u : (uint64_t{2} << (o - 2)) + 1u;
    const uint64_t k = std::max<uint64_t>(SaturatingProduct(base, std::max(density.value, 1u)), 2);
    const uint64_t spans = SaturatingProduct(k - 1, std::max(segments.value, 1u));
    // Defaults (2 octaves, density 1, 5 segments): k = 3, spans = 2 x 5 = 10, count 13; the sum
    // saturates like the products.
    return spans > UINT64_MAX - k ? UINT64_MAX : spans + k;
}

DS_SafePtr<ZQI_PtclSysPhys_Points> ZQI_PtclSysPhys_PerlinCurv::GenerateCurve(const DS_SafePtr<Particle>& curve)
{
    // The noise joins the curve particle's transforms after its line transforms, so it advances
    // each time StepCurves updates the curve.
    auto* noise = new PtclTr_PerlinCurve(&ref_, std::max(octaves.value, 1u), std::max(density.value, 1u));
    curve->transforms.emplace_back(noise);
    DS_SafePtr<ZQI_PtclSysPhys_Points> nodes = EvenNodes(NodeAllowance(NodeCount()));
    for (DS_SafePtr<Particle>& node : nodes->particles) node->transforms = noise->octaves;
    return nodes;
}

ParticleList ZQI_PtclSysPhys_PerlinCurv::Update(const ParticleList*, float dt)
{
    StepSpeed(knotSpeed, dt);
    StepSpeed(scrollSpeed, dt);
    StepCurves(dt, [](StripeRecord& r) {
        // A zero time step: nodes only re-evaluate their octave transforms, whose time moved with
        // the curve particle just before.
        for (DS_SafePtr<Particle>& node : r.points->particles) node->Update(0.0f);
    });
    return {};
}

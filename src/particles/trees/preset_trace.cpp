/*
 * Keeps one trail per parent particle and turns the trails into ribbons. TrailOf finds or makes a
 * trail through a pointer-to-index map, and AddTracePoint either moves the trail's head or lays a
 * new point made by NewPoint. Update ages the points and drops finished trails, and BuildVertices
 * writes one quad between each pair of neighbouring points. The map holds positions in the vector,
 * so it must be rebuilt whenever trails are erased.
 */
#include "particles/trees/preset_trace.h"

#include <algorithm>

#include "framework/archive/archive.h"
#include "framework/params/param_io.h"
#include "particles/engine/particle/spawn_budget.h"
#include "particles/engine/transforms/life_transforms.h"
#include "particles/engine/transforms/transform.h"
#include "particles/trees/preset_tree.h"
#include "platform/win32/crt_rand.h"

ZQI_PSTree_Trace::ZQI_PSTree_Trace() = default;

bool ZQI_PSTree_Trace::Save(DS_IOF_Archive& ar)
{
    ar.WriteClassHeader(u"ZQI_PSTree_Trace", 1);
    ar.WriteFloat(lifetime.value);
    WriteAgeEnvelopeParams(ar, sizeEnvelope);
    WriteAgeEnvelopeParams(ar, alphaEnvelope);
    SaveLeafLevel(ar);
    return true;
}

// The version is not used; the fields come back in the order Save writes them.
bool ZQI_PSTree_Trace::Read(DS_IOF_Archive& ar, std::uint32_t)
{
    lifetime.value = ar.ReadFloat();
    ReadAgeEnvelopeParams(ar, sizeEnvelope);
    ReadAgeEnvelopeParams(ar, alphaEnvelope);
    ReadLeafLevel(ar);
    return true;
}

ZQI_PSTree_Trace::Trail& ZQI_PSTree_Trace::TrailOf(const DS_SafePtr<Particle>& parent)
{
    auto found = index_.find(parent.Get());
    if (found != index_.end()) return trails[found->second];
    // A new trail goes to the end, so trails keep the order in which their parents were first
    // seen. The returned reference lasts only until the next trail is added.
    index_.emplace(parent.Get(), trails.size());
    trails.push_back(Trail{parent, {}});
    return trails.back();
}

ZQI_PSTree_Trace::TracePoint ZQI_PSTree_Trace::NewPoint(const Particle& parent, const D3DXVECTOR3& at, float length)
{
    DS_SafePtr<Particle> p(new Particle());
    p->Reset();
    Particle& point = *p;
    const float w = parent.channels[kChannelLife];
    // The parent's size and alpha at its present age are frozen into the point as multipliers on
    // the point's own envelopes.
    const float sizeNow = geometry ? geometry->sizeEnvelope.AgeFactor(w) : 1.0f;
    const float alphaNow = geometry ? geometry->alphaEnvelope.AgeFactor(w) : 1.0f;
    AttachTransform<PtclTr_MaxAge>(point, lifetime.value);
    // Each point draws one random value for its colour.
    AttachTransform<PtclTr_Color>(point, &colour, static_cast<float>(crt::rand()) / 32767.0f);
    AttachTransform<PtclTr_AgeTransform>(point, kChannelSize, &sizeEnvelope);
    AttachTransform<PtclTr_AgeTransform>(point, kChannelAlpha, &alphaEnvelope);
    AttachTransform<PtclTr_PrmMultiplicator>(point, kChannelSize, sizeNow);
    AttachTransform<PtclTr_PrmMultiplicator>(point, kChannelAlpha, alphaNow);
    point.Position() = at;
    point.Direction() = parent.Direction();
    point.Velocity() = parent.Velocity();
    return TracePoint{p, length};
}

void ZQI_PSTree_Trace::AddTracePoint(Trail& trail)
{
    const Particle& parent = *trail.parent;
    const D3DXVECTOR3 c = parent.GetWorldPosition();
    std::vector<TracePoint>& points = trail.points;
    float d = 0.0f;
    // With fewer than two points, every call lays a new point of length 0.
    if (points.size() >= 2) {
        // The gap is measured to the point before the head, so the head slides. With points at 0
        // and 3 on x, a parent at 4 moves the head to 4 with length 4; a parent at 6 then lays a
        // new point with length 6.
        const D3DXVECTOR3 gap = c - points[points.size() - 2].particle->Position();
        d = D3DXVec3Length(&gap);
        // A point still near the one before follows the parent.
        if (d < kPointSpacing) {
            TracePoint& last = points.back();
            last.particle->Position() = c;
            last.particle->Direction() = parent.Direction();
            last.particle->Velocity() = parent.Velocity();
            last.length = d;
            return;
        }
    }
    // Trail points count against the live-particle budget like every other particle.
    if (SpawnAllowance(1) == 0) return;
    points.push_back(NewPoint(parent, c, d));
}

void ZQI_PSTree_Trace::NewParent(const DS_SafePtr<Particle>& parent)
{
    if (parent) AddTracePoint(TrailOf(parent));
}

int ZQI_PSTree_Trace::Update(float step, const ParticleList& parents)
{
    texture.Advance(step);
    for (const DS_SafePtr<Particle>& p : parents)
        if (p) AddTracePoint(TrailOf(p));
    for (Trail& trail : trails) {
        std::vector<TracePoint>& points = trail.points;
        points.erase(std::remove_if(points.begin(), points.end(),
                                    [step](TracePoint& point) { return !point.particle->Update(step); }),
                     points.end());
    }
    // A trail outlives its parent until its last point has expired.
    const auto gone = [](const Trail& t) { return t.points.empty() && t.parent->HasFlag(kParticleDead); };
    if (std::any_of(trails.begin(), trails.end(), gone)) {
        trails.erase(std::remove_if(trails.begin(), trails.end(), gone), trails.end());
        // Erasing shifts the trails, so the map is rebuilt from their new positions.
        index_.clear();
        for (std::size_t i = 0; i < trails.size(); ++i) index_.emplace(trails[i].parent.Get(), i);
    }
    // Always reports one draw item, whether or not any trail draws.
    return 1;
}

void ZQI_PSTree_Trace::ClearAll()
{
    trails.clear();
    index_.clear();
}

void ZQI_PSTree_Trace::BuildVertices(ZQI_PtclSys_Mesh& mesh, int& drawIndex)
{
    // The item is taken before any early return, so later leaves keep their draw indices.
    PtclDrawItem* item = TakeMeshItem(mesh, drawIndex);
    const TextureFrameSet* first = FirstFrameSet();
    if (!item || !first) return;
    std::uint64_t q = 0;
    for (const Trail& trail : trails)
        if (trail.points.size() >= 2) q += trail.points.size() - 1;
    const std::uint64_t n = PrepareLeafQuads(*item, q);
    if (n == 0) return;
    DX_V::PCT* v = item->vertices.Lock<DX_V::PCT>(UINT(4 * n));
    if (!v) return;
    const float size = float(quadSize.value);
    const float alphaByte = float(colour.translucency.result);
    // One texture repeat every size x ratio units of trail; none for a flat or empty picture.
    const float repeat = size * first->aspect;
    std::uint64_t written = 0;
    for (const Trail& trail : trails) {
        if (trail.points.size() < 2) continue;
        const Particle& parent = *trail.parent;
        const float pa = LeafAlpha(parent, 1.0f);
        float vAt = 0.0f;
        for (std::size_t i = 0; i + 1 < trail.points.size() && written < n; ++i, ++written, v += 4) {
            const Particle& e = *trail.points[i].particle;
            const Particle& g = *trail.points[i + 1].particle;
            const float we = e.channels[kChannelSize] * size, wg = g.channels[kChannelSize] * size;
            // Each point's alpha is multiplied by the parent's alpha, which itself takes no byte.
            const float ae = LeafAlpha(e, alphaByte) * pa, ag = LeafAlpha(g, alphaByte) * pa;
            // Texture v advances by each segment's length over the repeat: with size 20 and aspect
            // 0.5 the repeat is 10, so a segment of length 5 adds 0.5.
            const float vNext = repeat > 0.0f ? vAt + trail.points[i + 1].length / repeat : vAt;
            const D3DXVECTOR3 pe = e.GetWorldPosition(), pg = g.GetWorldPosition();
            const D3DXVECTOR3& de = e.Direction();
            const D3DXVECTOR3& dg = g.Direction();
            // Each side is offset along the point's direction turned a quarter in the xy plane,
            // scaled by the point's size channel times the leaf's size.
            const D3DXVECTOR3 corners[4] = {pg + D3DXVECTOR3(-dg.y * wg, dg.x * wg, 0.0f),
                                            pe + D3DXVECTOR3(-de.y * we, de.x * we, 0.0f),
                                            pg + D3DXVECTOR3(dg.y * wg, -dg.x * wg, 0.0f),
                                            pe + D3DXVECTOR3(de.y * we, -de.x * we, 0.0f)};
            const std::uint32_t colours[4] = {LeafColour(e, ag), LeafColour(e, ae), LeafColour(e, ag),
                                              LeafColour(e, ae)};
            const float us[4] = {1.0f, 1.0f, 0.0f, 0.0f}, vs[4] = {vNext, vAt, vNext, vAt};
            for (int c = 0; c < 4; ++c) {
                D3DXVECTOR3 p;
                // The ribbon is laid through the parent's chain matrix.
                D3DXVec3TransformCoord(&p, &corners[c], &parent.chain);
                v[c] = DX_V::PCT{p.x, p.y, p.z, colours[c], us[c], vs[c]};
            }
            vAt = vNext;
        }
    }
    // Quads past the item's cap are left out; the rest of the buffer stays empty.
    for (; written < n; ++written, v += 4) std::fill(v, v + 4, DX_V::PCT{});
    item->vertices.Unlock();
}

/*
 * Saves and reads the stripe and trace-line levels, gives the trace line its default sliders and
 * graphs, and grows one trail of points per record. Update walks the records by index: it ages
 * each record's own point population, then lets a trail without a live head drain, moves a jumped
 * head to a new record, or drops a point where the head is. Each point carries its own max-age,
 * width and opacity transforms, scaled by the head's world size and alpha at the moment the point
 * was made.
 */
#include "particles/engine/populations/trace_line.h"

#include <algorithm>

#include "framework/archive/archive.h"
#include "particles/engine/geometry/slider_setup.h"
#include "particles/engine/particle/spawn_budget.h"
#include "particles/engine/particle/visit_and_compact.h"
#include "particles/engine/transforms/life_transforms.h"

void ZQI_PtclSysPhys_PntStripes::SaveStripesLevel(DS_IOF_Archive& ar) const
{
    // Version 1 with no fields of its own; only the base level follows.
    ar.WriteClassHeader(u"ZQI_PtclSysPhys_PntStripes", 1);
    SaveBaseLevel(ar);
}

void ZQI_PtclSysPhys_PntStripes::ReadStripesLevel(DS_IOF_Archive& ar)
{
    (void)ar.ReadClassHeader();
    ReadBaseLevel(ar);
}

ZQI_PtclSysPhys_TraceLine::ZQI_PtclSysPhys_TraceLine()
{
    SetUpSlider(lifetime.pair.value, 0.1f, 0.0f, 10);
    SetUpSlider(width.pair.value, 1.0f, 0.0f, 20);
    width.graph.SetGraph(DS_SafePtr<ZQI_VGraph>(new ZQI_VGraph_Const()));
    SetUpSlider(opacity.pair.value, 0.01f, 0.0f, 100);
    auto* fade = new ZQI_VGraph_QBezier();
    // Full opacity at the first node and none from the 0.05 node to the end, so a point fades out
    // early in its life.
    fade->SetNodes({{0.0f, 1.0f}, {0.05f, 0.0f}, {1.0f, 0.0f}});
    opacity.graph.SetGraph(DS_SafePtr<ZQI_VGraph>(fade));
}

bool ZQI_PtclSysPhys_TraceLine::Save(DS_IOF_Archive& ar)
{
    // Read does not read this header; the archive must already be past it when Read is called, and
    // the three blocks and the stripe level follow in the same order in both.
    ar.WriteClassHeader(u"ZQI_PtclSysPhys_TraceLine", 1);
    WriteJitterGraphBlock(ar, lifetime);
    WriteJitterGraphBlock(ar, width);
    WriteJitterGraphBlock(ar, opacity);
    SaveStripesLevel(ar);
    return true;
}

bool ZQI_PtclSysPhys_TraceLine::Read(DS_IOF_Archive& ar, uint32_t)
{
    ReadJitterGraphBlock(ar, lifetime);
    ReadJitterGraphBlock(ar, width);
    ReadJitterGraphBlock(ar, opacity);
    ReadStripesLevel(ar);
    return true;
}

void ZQI_PtclSysPhys_TraceLine::StartTrace(const DS_SafePtr<Particle>& head)
{
    // The trail starts as a fresh, empty point population owned by the record.
    records.push_back({head, DS_SafePtr<ZQI_PtclSysPhys_Points>(new ZQI_PtclSysPhys_Points())});
}

ParticleList ZQI_PtclSysPhys_TraceLine::Update(const ParticleList*, float dt)
{
    // By index: a jump appends a record, which may move the vector.
    VisitAndCompact(records, [&](std::size_t i) {
        StripeRecord& record = records[i];
        ParticleList& trail = record.points->particles;
        // The trail is aged before the head is looked at, so a headless record whose last points
        // die this frame is removed in the same pass.
        record.points->Update(nullptr, dt);
        Particle* head = record.head.Get();
        if (!head || head->HasFlag(kParticleDead)) {
            // A head that is released or dead keeps its record only while points remain.
            if (trail.empty()) return false;
        } else if ((head->HasFlag(kParticleJumped) || (head->Parent() && head->Parent()->IsMarkedInChain())) &&
                   !trail.empty()) {
            const DS_SafePtr<Particle> jumped = record.head;
            // The old record loses its head and drains like any headless trail; the new record
            // follows the same head with an empty trail, so the two trails are not joined across
            // the jump. A jumped head whose trail is still empty just adds a point.
            record.head = DS_SafePtr<Particle>();
            StartTrace(jumped);
        } else {
            AddTracePoint(record);
        }
        return true;
    });
    return {};
}

void ZQI_PtclSysPhys_TraceLine::AddTracePoint(StripeRecord& record)
{
    // Update only calls this when the head is present and not dead.
    const Particle& head = *record.head;
    const D3DXVECTOR3 at = head.GetMatrixOrigin();
    ParticleList& trail = record.points->particles;
    const std::size_t n = trail.size();
    if (n >= 2) {
        // The last point is replaced by a fresh one at the head each frame; a further point is
        // kept only once the head is 3 units from the one before it. Example: 2 units away gives 4
        // < 9, so only the end point moves; 3.5 units gives 12.25, so a new point is pushed.
        trail[n - 1] = MakeTracePoint(at, head);
        const D3DXVECTOR3 gap = trail[n - 2]->GetWorldPosition() - at;
        if (D3DXVec3Dot(&gap, &gap) < kPointSpacing * kPointSpacing) return;
    }
    // A head racing away leaves a point every frame; the live budget still bounds them all.
    if (SpawnAllowance(1) == 0) return;
    trail.push_back(MakeTracePoint(at, head));
}

DS_SafePtr<Particle> ZQI_PtclSysPhys_TraceLine::MakeTracePoint(const D3DXVECTOR3& at, const Particle& head)
{
    DS_SafePtr<Particle> t(new Particle());
    t->Reset();
    t->Position() = at;
    // Life is jitter times value times the graph at age 0; with a value of 1 and jitter and graph
    // of 1, a point lives 1 second.
    const float life = lifetime.pair.jitter.result * lifetime.pair.value.result * lifetime.graph.Evaluate(0.0f);
    AttachTransform<PtclTr_MaxAge>(*t, life);
    AttachTransform<PtclTr_TimePrm>(*t, kChannelSize, &width);
    AttachTransform<PtclTr_TimePrm>(*t, kChannelAlpha, &opacity);
    const Particle* parent = head.Parent();
    const float size = head.channels[kChannelSize] * (parent ? parent->GetWorldSize() : 1.0f);
    // Example: a head alpha of 0.8 under a parent of world alpha 1.5 gives 1.2, capped to 1.
    const float alpha = std::min(1.0f, head.channels[kChannelAlpha] * (parent ? parent->GetWorldAlpha() : 1.0f));
    AttachTransform<PtclTr_PrmMultiplicator>(*t, kChannelSize, size);
    AttachTransform<PtclTr_PrmMultiplicator>(*t, kChannelAlpha, alpha);
    t->Update(0.0f);
    return t;
}

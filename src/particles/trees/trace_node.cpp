/*
 * Draws trails behind particles while the node's switch is on. A trail population keeps a line of
 * points for each traced particle; Advance steps it, and BuildDrawItems outlines each trail into
 * bands in one draw item, with half-widths from the size channel, alpha from the alpha channel and
 * colour from trailColour. Callbacks reload the band texture when it changes, and start or clear
 * the trails when the switch flips. While the node is off, Advance returns 0 and nothing is built
 * or drawn.
 */
#include "particles/trees/trace_node.h"

#include <algorithm>
#include <cmath>

#include "framework/archive/archive.h"
#include "framework/params/param_io.h"
#include "particles/engine/transforms/life_transforms.h"
#include "particles/engine/transforms/transform.h"
#include "particles/trees/builder_tree.h"
#include "particles/trees/stripe_item.h"
#include "player/resources/texture_source.h"

namespace {

// Trail pictures load with a point filter.
constexpr DWORD kTrailFilter = 1;

// x 255, rounded and kept to a byte.
std::uint32_t RoundedByte(float unit)
{
    const float v = std::round(unit * 255.0f);
    // 0.5 gives 127.5, rounded to 128; values at 0 or below give 0, and values at 1 or above give
    // 255.
    return v >= 255.0f ? 255u : v > 0.0f ? std::uint32_t(v) : 0u;
}

}  // namespace

ZQI_PtclSysNode_Trace::ZQI_PtclSysNode_Trace() : trails(new ZQI_PtclSysPhys_TraceLine())
{
    auto* band = new ZQI_ResIDTex();
    band->links = {DS_ImageFileLink::FromModuleResource(kTraceBandPictureId, u"vantorix.dll")};
    // The path and id are copied from the first and only link.
    band->path = band->links.front().path;
    band->id = band->links.front().id;
    texture.Assign(DS_SafePtr<ZQI_TextureSRC>(band));
    callbacks_.owner = this;
    using Callback = SmartCalbackCtrl<ZQI_PtclSysNode_Trace>;
    callbacks_.Add(std::make_unique<Callback>(&ZQI_PtclSysNode_Trace::OnTextureChanged, this, nullptr))->Watch(&texture);
    callbacks_.Add(std::make_unique<Callback>(&ZQI_PtclSysNode_Trace::OnSwitchChanged, this, nullptr))
        ->Watch(&option.enabled);
}

bool ZQI_PtclSysNode_Trace::Save(DS_IOF_Archive& ar)
{
    ar.WriteClassHeader(u"ZQI_PtclSysNode_Trace", 2);
    if (trails) {
        trails->Save(ar);
    } else {
        ZQI_PtclSysPhys_TraceLine().Save(ar);
    }
    ar.WriteDword(trailColour.value);
    ar.WriteInt(option.word);
    ar.WriteInt(option.enabled.value);
    ar.WriteWString(option.name);
    return ZQI_PtclSysNode_Picture::Save(ar);
}

bool ZQI_PtclSysNode_Trace::Read(DS_IOF_Archive& ar, std::uint32_t)
{
    // The class header is read by the caller; the picture level's header is read below and its
    // version passed on.
    trails = DS_SafePtr<ZQI_PtclSysPhys_TraceLine>(ar.ReadItemAs<ZQI_PtclSysPhys_TraceLine>().release());
    trailColour.value = ar.ReadDword();
    (void)ar.ReadInt();
    option.enabled.value = ar.ReadInt();
    ar.ReadWString(option.name);
    const std::uint32_t pictureVersion = ar.ReadClassHeader();
    return ZQI_PtclSysNode_Picture::Read(ar, pictureVersion);
}

void ZQI_PtclSysNode_Trace::Reset()
{
    ZQI_PtclSysNode_Picture::Reset();
    if (trails) trails->Clear();
}

void ZQI_PtclSysNode_Trace::InitNewborn(Particle& particle)
{
    AttachTransform<PtclTr_InheritAge>(particle);
    // Every newborn inherits age; its trace only starts while the node is on and the particle's
    // holder is found.
    if (On() && trails && physics)
        if (DS_SafePtr<Particle> head = HolderOf(physics->particles, particle)) trails->StartTrace(head);
}

int ZQI_PtclSysNode_Trace::Advance(float dt, const ParticleList* rootParticles)
{
    (void)ZQI_PtclSysNode_Picture::Advance(dt, rootParticles);
    // The picture steps even when the node is off; the trails do not.
    if (!On()) return 0;
    if (trails) (void)trails->Update(rootParticles, dt);
    return 1;
}

void ZQI_PtclSysNode_Trace::BuildDrawItems(ZQI_PtclSys_Obj& object, int& drawIndex)
{
    if (!On()) return;
    PtclDrawItem* item = TakeItem(object, drawIndex);
    if (!item) return;
    // The writer is made before the trails check, so an item without trails is still rewritten
    // with zero triangles.
    StripeItemWriter writer(*item);
    if (!trails) return;
    ZQI_StraightSkeletonOffset offsetter;
    const COLORREF c = trailColour.value;
    // Swaps red and blue into D3DCOLOR order: 0x00112233 becomes 0x00332211.
    const std::uint32_t rgb = (c & 0xFFu) << 16 | (c & 0xFF00u) | ((c >> 16) & 0xFFu);
    for (const StripeRecord& trail : trails->records) {
        if (!trail.points || trail.points->particles.empty()) continue;
        const ParticleList& points = trail.points->particles;
        // The newest point stays out: it moves with the head until the next one is dropped.
        const int n = int(std::min<std::size_t>(points.size() - 1, 0x7FFFFFFF));
        float maxHalf = 0.0f;
        offsetter.SetPoints(n, [&points, &maxHalf](int i) {
            const Particle& p = *points[std::size_t(i)];
            // maxHalf is updated every time a point is read through this callback.
            maxHalf = std::max(maxHalf, p.channels[kChannelSize] * 0.5f);
            return p.GetWorldPosition();
        });
        offsetter.Build(maxHalf);
        writer.Add(offsetter, [&points, rgb](int i, float& halfWidth, D3DCOLOR& argb) {
            const Particle& p = *points[std::size_t(i)];
            halfWidth = p.channels[kChannelSize] * 0.5f;
            const float parentAlpha = p.Parent() ? p.Parent()->GetWorldAlpha() : 1.0f;
            // The rounded alpha byte goes on top of the swapped colour.
            argb = RoundedByte(std::min(1.0f, p.channels[kChannelAlpha] * parentAlpha)) << 24 | rgb;
        });
    }
}

void ZQI_PtclSysNode_Trace::Draw(ZQI_PtclSys_Obj& object, int& drawIndex, DS_ABRender& compositor, int& layersLeft)
{
    if (On()) DrawOwnItem(object, drawIndex, compositor, layersLeft);
}

int ZQI_PtclSysNode_Trace::BackgroundPassCount() { return On() ? OwnGlowPasses() : 0; }

void ZQI_PtclSysNode_Trace::OnSwitchChanged()
{
    // Switching on starts trails only when the parent is an emitter; otherwise, and when switching
    // off, Reset clears them.
    auto* emitter = dynamic_cast<ZQI_PtclSysNode_Emitter*>(parent);
    ParticleList* heads = emitter ? emitter->GetParticles() : nullptr;
    if (On() && heads) {
        if (trails)
            for (const DS_SafePtr<Particle>& head : *heads)
                if (head) trails->StartTrace(head);
        return;
    }
    Reset();
}

void ZQI_PtclSysNode_Trace::OnTextureChanged()
{
    texture.LoadFrames(kTrailFilter);
    // Frames are premultiplied after they load with the point filter.
    texture.PremultiplyFrames();
}

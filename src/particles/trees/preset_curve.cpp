/*
 * Runs and draws a curve leaf. A selectable population, fractal curves by default, spawns one
 * curve per parent particle. Each frame, every curve's point particles become ribbon samples,
 * trimmed by its head particle's line values and written into a single draw item. Read accepts
 * versions 1 to 4 and must follow Save's field order exactly. Draw passes the item to the leaf
 * draw; when innerGlowPercent is non-zero and the compositor is a 2D light, it then renders the
 * ribbons into a mask, blurs a white-cleared work target against it and draws the glow masked over
 * the scene. LoadResources must run first so the glow surface and its effect exist.
 */
#include "particles/trees/preset_curve.h"

#include <algorithm>

#include "framework/archive/archive.h"
#include "framework/archive/ds_error.h"
#include "framework/params/param_io.h"
#include "particles/engine/transforms/life_transforms.h"
#include "particles/engine/transforms/transform.h"
#include "particles/trees/preset_tree.h"
#include "platform/win32/crt_rand.h"
#include "platform/d3d9/draw_hook.h"
#include "player/compositor/ds_2d_light.h"
#include "player/render/pixel_rect.h"
#include "player/render/render_context.h"
#include "player/render/render_device.h"
#include "player/render/render_target_chain.h"
#include "player/render/scissor_scope.h"
#include "player/resources/doc_res_manager.h"
#include "player/resources/effect_report.h"
#include "player/resources/file_link_io.h"

namespace {

// The inner glow's blur: two passes and three more pairs.
constexpr int kInnerGlowPairs = 3;

// Profiles and graphs are stored middle, end, start, each whole by class name.
void ReadGraph(DS_IOF_Archive& ar, ZQI_CustomGraph& graph)
{
    // The object is read by its class name, and release hands its ownership to the safe pointer.
    std::unique_ptr<ZQI_VGraph> read = ar.ReadObjectByName<ZQI_VGraph>();
    graph.SetGraph(DS_SafePtr<ZQI_VGraph>(read.release()));
}

void WriteGraph(DS_IOF_Archive& ar, const ZQI_CustomGraph& graph)
{
    // A slot without a graph writes nothing.
    if (graph.value) graph.value->Save(ar);
}

// Ribbons never pass one item's vertices.
constexpr std::uint64_t kMostVertices = PtclDrawItem::kMaxVertices;

}  // namespace

ZQI_PSTree_Curve::ZQI_PSTree_Curve()
{
    // Kind 1 is the fractal curve, and population always mirrors the selector's current object.
    populations.Select(1, DS_SafePtr<ZQI_PtclSys_Physics>(new ZQI_PtclSysPhys_FractalCurv()));
    population = populations.Current();
    // The inner glow colour starts as black.
    innerGlowColour.colour.value = 0u;
}

bool ZQI_PSTree_Curve::Save(DS_IOF_Archive& ar)
{
    ar.WriteClassHeader(u"ZQI_PSTree_Curve", 4);
    // The kind goes before the population so Read can file the population under it.
    ar.WriteInt(populations.selected.value);
    population->Save(ar);
    WriteParam(ar, middleLength);
    WriteParam(ar, endLength);
    WriteParam(ar, startLength);
    for (const ZQI_CustomGraph& g : widthProfile) WriteGraph(ar, g);
    for (const ZQI_CustomGraph& g : alphaProfile) WriteGraph(ar, g);
    WriteParam(ar, width);
    WriteParam(ar, normaliseLength);
    WriteParam(ar, innerGlowPercent);
    WriteParam(ar, innerGlowColour.colour);
    WriteParam(ar, innerGlowColour.translucency);
    SaveLeafLevel(ar);
    return true;
}

bool ZQI_PSTree_Curve::Read(DS_IOF_Archive& ar, std::uint32_t version)
{
    int kind = 1;
    // Before version 2 no kind was stored; it is inferred once the population is read.
    if (version >= 2) kind = ar.ReadInt();
    std::unique_ptr<ZQI_PtclSys_Physics> read = ar.ReadItemAs<ZQI_PtclSys_Physics>();
    // A missing population throws, so the leaf is never left with nothing to select.
    if (!read) throw DS_Error(u"a curve leaf holds no population");
    // A fractal curve population becomes kind 1 and any other population kind 2.
    if (version < 2) kind = dynamic_cast<ZQI_PtclSysPhys_FractalCurv*>(read.get()) ? 1 : 2;
    populations.Select(kind, DS_SafePtr<ZQI_PtclSys_Physics>(read.release()));
    population = populations.Current();
    ReadParamDirect(ar, middleLength);
    ReadParamDirect(ar, endLength);
    ReadParamDirect(ar, startLength);
    for (ZQI_CustomGraph& g : widthProfile) ReadGraph(ar, g);
    for (ZQI_CustomGraph& g : alphaProfile) ReadGraph(ar, g);
    if (version < 2) {
        // The first curves kept their width in the population's first line attribute.
        if (const ZQI_PtclSysPhys_Curves* curves = Curves()) width.value = curves->lineAttribute0.pair.value.value;
    } else {
        ReadParam(ar, width);
        // normaliseLength arrives with version 3 and the inner glow with version 4; older data
        // keeps the constructor's defaults, normalising on and glow off.
        if (version > 2) ReadParam(ar, normaliseLength);
        if (version > 3) {
            ReadParam(ar, innerGlowPercent);
            ReadParam(ar, innerGlowColour.colour);
            ReadParam(ar, innerGlowColour.translucency);
        }
    }
    ReadLeafLevel(ar);
    return true;
}

ZQI_PtclSysPhys_Curves* ZQI_PSTree_Curve::Curves() const
{
    // Null when the holder is empty or holds a population that is not a curves population.
    return dynamic_cast<ZQI_PtclSysPhys_Curves*>(population.Get());
}

void ZQI_PSTree_Curve::GiveAtlasCell(Particle& p) const
{
    const std::uint32_t columns = Columns(), rows = Rows();
    // A random cell; Columns and Rows are at least 1, so the modulo is always defined.
    const std::uint32_t column = std::uint32_t(crt::rand()) % columns;
    const std::uint32_t row = std::uint32_t(crt::rand()) % rows;
    // With 4 columns and column 3, the cell size is 0.25 and the offset 0.75.
    p.atlasCellSize[0] = 1.0f / float(columns);
    p.atlasCellSize[1] = 1.0f / float(rows);
    p.atlasCellOffset[0] = float(column) / float(columns);
    p.atlasCellOffset[1] = float(row) / float(rows);
}

void ZQI_PSTree_Curve::AddParents(const ParticleList& parents)
{
    if (!population) return;
    // SpawnFor hands back the new head particles; null entries are skipped.
    for (const DS_SafePtr<Particle>& p : population->SpawnFor(&parents)) {
        if (!p) continue;
        // Each new curve gets a colour-over-age transform with a random start taken from crt::rand
        // divided by 32767.
        AttachTransform<PtclTr_Color>(*p, &colour, static_cast<float>(crt::rand()) / 32767.0f);
        GiveAtlasCell(*p);
    }
}

int ZQI_PSTree_Curve::Update(float step, const ParticleList&)
{
    // The population's result is ignored; the leaf always reports one item.
    if (population) (void)population->Update(nullptr, step);
    return 1;
}

void ZQI_PSTree_Curve::KillAll()
{
    ZQI_PtclSysPhys_Curves* curves = Curves();
    if (!curves) return;
    // Clearing the transforms first keeps AttachLineTransforms from stacking a second set;
    // GenerateCurve then replaces the curve's points.
    for (StripeRecord& record : curves->records) {
        if (!record.head) continue;
        record.head->transforms.clear();
        curves->AttachLineTransforms(record.head);
        record.points = curves->GenerateCurve(record.head);
    }
}

void ZQI_PSTree_Curve::ClearAll()
{
    if (population) population->Clear();
    // Children are cleared as well, down the whole subtree.
    for (auto& child : children.value) child->ClearAll();
}

void ZQI_PSTree_Curve::UpdateAtlas()
{
    // The leaf reloads frames and repicks its geometry's cells; each curve head then draws a new
    // random cell from the possibly changed grid.
    ZQI_PSTree_Leaf::UpdateAtlas();
    if (ZQI_PtclSysPhys_Curves* curves = Curves())
        for (StripeRecord& record : curves->records)
            if (record.head) GiveAtlasCell(*record.head);
}

void ZQI_PSTree_Curve::LoadResources()
{
    ZQI_PSTree_Leaf::LoadResources();
    // The reduction percent is assigned before ResizeToContext so the work size follows it.
    ZQI_InnerGlowEffect& glow = innerGlow.Make();
    glow.reductionPercent.Assign(innerGlowPercent.value);
    glow.ResizeToContext();
    DS_DocResManager* document = GetCurrentDocResManager();
    // Without a document the effect stays null, and DrawInnerGlow reports it and skips the glow.
    glow.effect = document ? document->GetEffect(innerGlowLink) : nullptr;
}

CurveRibbonSetup ZQI_PSTree_Curve::RibbonSetup() const
{
    CurveRibbonSetup setup;
    // The total of the three sections: start 10, end 20 and middle 30 give 60.
    setup.sectionLengths = float(startLength.value) + float(endLength.value) + float(middleLength.value);
    setup.width = float(width.value);
    setup.cellAspect = CellAspect();
    // A stored pivotX of 50 gives 0.5.
    setup.pivotX = float(pivotX.value) * 0.01f;
    if (const TextureFrameSet* first = FirstFrameSet()) setup.uExtent = first->uScale;
    setup.alphaByte = float(colour.translucency.result);
    // Both profiles share the section lengths. Their graph pointers refer into this leaf's arrays
    // in stored order (middle, end, start), so a setup must not outlive the leaf.
    CurveProfile profile;
    profile.startLength = float(startLength.value);
    profile.endLength = float(endLength.value);
    profile.middleLength = float(middleLength.value);
    setup.widthProfile = profile;
    setup.widthProfile.middle = &widthProfile[0];
    setup.widthProfile.end = &widthProfile[1];
    setup.widthProfile.start = &widthProfile[2];
    setup.alphaProfile = profile;
    setup.alphaProfile.middle = &alphaProfile[0];
    setup.alphaProfile.end = &alphaProfile[1];
    setup.alphaProfile.start = &alphaProfile[2];
    return setup;
}

void ZQI_PSTree_Curve::BuildVertices(ZQI_PtclSys_Mesh& mesh, int& drawIndex)
{
    PtclDrawItem* item = TakeMeshItem(mesh, drawIndex);
    if (!item) return;
    // Whatever is not drawn this frame must not show last frame's ribbons.
    item->triangleCount = 0;
    ZQI_PtclSysPhys_Curves* curves = Curves();
    // With no curves, no records or no frame set, the item keeps its zero triangle count.
    if (!curves || curves->records.empty() || !FirstFrameSet()) return;

    struct Shape {
        const Particle* head;
        std::vector<RibbonSample> used;
    };
    std::vector<Shape> shapes;
    std::uint64_t vertices = 0, triangles = 0;
    const bool normalise = normaliseLength.value != 0;
    for (const StripeRecord& record : curves->records) {
        if (!record.head || !record.points) continue;
        std::vector<D3DXVECTOR3> points;
        points.reserve(record.points->particles.size());
        for (const DS_SafePtr<Particle>& p : record.points->particles)
            if (p) points.push_back(p->GetWorldPosition());
        std::vector<RibbonSample> used =
            TrimSamples(RibbonSamples(points, normalise), record.head->line[2], record.head->line[3]);
        // Fewer than two samples make no segment to draw.
        if (used.size() < 2) continue;
        // A curve that would pass the item's size is left out.
        if (vertices + 4 * used.size() > kMostVertices) continue;
        // Each sample adds 4 vertices and each segment 5 triangles, so 3 samples give 12 vertices
        // and 10 triangles.
        vertices += 4 * used.size();
        triangles += 5 * used.size() - 5;
        shapes.push_back({record.head.Get(), std::move(used)});
    }
    if (shapes.empty()) return;
    // The counts are set before locking so the buffers are sized for every kept curve.
    item->SetCounts(int(vertices), int(triangles));
    DX_V::PCT* v = item->vertices.Lock<DX_V::PCT>(UINT(vertices));
    PtclIndexCursor indices = item->LockIndices();
    // If either lock fails, both are released and the triangle count is zeroed, so nothing partial
    // is drawn.
    if (!v || !indices.data) {
        item->UnlockIndices();
        item->vertices.Unlock();
        item->triangleCount = 0;
        return;
    }
    const CurveRibbonSetup setup = RibbonSetup();
    std::uint32_t base = 0;
    for (const Shape& shape : shapes) {
        // base offsets each ribbon's indices onto its own block of vertices.
        WriteCurveRibbon(shape.used, *shape.head, setup, v, indices, base);
        v += 4 * shape.used.size();
        base += 4 * std::uint32_t(shape.used.size());
    }
    item->UnlockIndices();
    item->vertices.Unlock();
}

void ZQI_PSTree_Curve::Draw(ZQI_PtclSys_Mesh& mesh, int& drawIndex, ID3DXEffect* effect, DS_ABRender& compositor,
                            int& layersLeft)
{
    // The layer switches only when NeedsBackground reports 1.
    if (NeedsBackground() == 1) compositor.SwitchLayer(layersLeft, false);
    PtclDrawItem* item = TakeMeshItem(mesh, drawIndex);
    // The glow needs the leaf draw to have succeeded; a percent of 0 means no glow.
    if (!DrawLeafItem(item, effect, compositor) || innerGlowPercent.value == 0) return;
    // The inner glow works only with a 2D light compositor.
    if (auto* light = dynamic_cast<DS_2D_Light*>(&compositor)) DrawInnerGlow(*item, effect, *light);
}

void ZQI_PSTree_Curve::DrawInnerGlow(PtclDrawItem& item, ID3DXEffect* effect, DS_2D_Light& light)
{
    ZQI_InnerGlowEffect* glow = innerGlow.get();
    if (!glow) return;
    ID3DXEffect* glowEffect = glow->effect.Get();
    // A missing effect is reported on every draw that needs it.
    if (!glowEffect) ReportEffectUnavailable(innerGlowLink.Key());
    IDirect3DTexture9* mask = glow->FrameTarget();
    if (!glowEffect || !mask || !glow->WorkTextureA()) return;
    D3DSURFACE_DESC maskDesc{};
    mask->GetLevelDesc(0, &maskDesc);
    IDirect3DDevice9* device = GetRenderDevice();

    // The current targets are saved so ApplyWithin can put them back at the end.
    glow->SaveCurrentTargets(light);
    // The ribbons are drawn into the mask, cleared to transparent black and without a depth
    // buffer.
    SetTextureAsRenderTarget(device, mask);
    if (device) device->SetDepthStencilSurface(nullptr);
    light.PushViewport(maskDesc.Width, maskDesc.Height, 3);
    ClearTargetColour(device, 0x00000000);
    // The drawn extent records which mask pixels the ribbons touched; if it is not bounded, the
    // passes cover the whole target.
    d3d9gl::BeginDrawnExtent(device);
    item.DrawWithTechnique(effect, Technique());
    RECT ribbons{};
    const bool bounded = d3d9gl::EndDrawnExtent(device, &ribbons);
    light.PopViewport();

    // The first step gives full light (white) wherever the mask is empty, and a blur of white
    // is white: only the part of A that reads the ribbons needs the first step and the passes.
    RECT source{};
    // The ribbons' box is taken from mask size to work size; an empty box leaves source empty.
    if (bounded && !IsEmptyRect(ribbons))
        source = ScaledRect(ribbons, maskDesc.Width, maskDesc.Height, glow->workWidth, glow->workHeight);
    const RECT* extent = bounded ? &source : nullptr;
    SetTextureAsRenderTarget(device, glow->WorkTextureA());
    light.PushViewport(glow->workWidth, glow->workHeight, 3);
    // White is the value for areas with no ribbons, since full light needs no first step.
    ClearTargetColour(device, 0xFFFFFFFF);
    // PassRect gives the area the first step must cover so that kInnerGlowPairs of blur read
    // correct values.
    const RECT firstStep = glow->PassRect(extent, kInnerGlowPairs);
    if (!IsEmptyRect(firstStep)) {
        // The scissor limits the full-screen quad to the first-step rect.
        ScissorScope scissor(device);
        scissor.Limit(firstStep);
        glowEffect->SetTexture("Texture", mask);
        glowEffect->SetTechnique("InnerGlowFirstStep");
        light.DrawQuadWithEffect(light.GetBackgroundQuad(), &glowEffect);
    }
    light.PopViewport();

    // ApplyWithin pops this push when it puts the saved targets back.
    light.PushViewport(glow->workWidth, glow->workHeight, 3);
    glow->ApplyWithin(light, kInnerGlowPairs, extent, 0xFFFFFFFF);

    // COLORREF keeps red in the low byte: 0x0000FF gives red 1, green 0, blue 0; translucency over
    // 255 becomes alpha.
    const COLORREF c = innerGlowColour.colour.value;
    const float colour[4] = {float(c & 0xFFu) / 255.0f, float((c >> 8) & 0xFFu) / 255.0f,
                             float((c >> 16) & 0xFFu) / 255.0f, float(innerGlowColour.translucency.result) / 255.0f};
    glowEffect->SetTexture("Mask", mask);
    glowEffect->SetTexture("Texture", glow->WorkTextureA());
    glowEffect->SetFloat("TexW", float(maskDesc.Width));
    glowEffect->SetFloat("TexH", float(maskDesc.Height));
    glowEffect->SetFloatArray("Color", colour, 4);
    // The last pass reads the mask at its own size against the blurred work target and draws over
    // the scene.
    glowEffect->SetTechnique("MaskedNormalEffect");
    light.DrawQuadWithEffect(light.GetBackgroundQuad(), &glowEffect);
}

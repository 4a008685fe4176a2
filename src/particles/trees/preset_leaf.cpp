/*
 * The base leaf of the particle tree. It stores a picture source, quad size, colour, blend, glow,
 * stretch and pivot settings, builds one textured quad per particle and draws them with a blend
 * technique, optionally after a blurred glow. Subclasses write their own fields and then call
 * SaveLeafLevel; on load they read their fields and call ReadLeafLevel, which reads the leaf
 * header and passes its version to Read. LoadResources loads the frames, repicks atlas cells and
 * makes the glow blur surface that DrawGlow needs. BuildVertices fills the item that Draw later
 * takes under the same drawIndex.
 */
#include "particles/trees/preset_leaf.h"

#include <algorithm>

#include "framework/archive/archive.h"
#include "framework/params/param_io.h"
#include "particles/engine/transforms/life_transforms.h"
#include "particles/engine/transforms/transform.h"
#include "platform/win32/crt_rand.h"
#include "player/compositor/ds_2d_light.h"
#include "player/render/render_context.h"
#include "player/resources/doc_res_manager.h"
#include "player/resources/effect_report.h"
#include "player/resources/file_link_io.h"
#include "player/resources/texture_source.h"
#include "particles/trees/preset_tree.h"

namespace {

// Leaf frames are filtered and mirrored at their edges, as the builder tree's pictures are.
constexpr DWORD kLeafFilter = 0x70004;

// Scale and offset are set before Recompute and Set so the starting value maps through the new
// factors.
void Scale(UINTSclaleTo<float>& param, float scale, float offset, unsigned int value)
{
    param.scale = scale;
    param.offset = offset;
    param.Recompute();
    param.Set(value, nullptr);
}

// Takes one byte as 0 to 1: shift 8 of 0x00FF00 gives 1.
float ColourChannel(COLORREF colour, int shift) { return static_cast<float>((colour >> shift) & 0xFFu) / 255.0f; }

}  // namespace

ZQI_PSTree_Leaf::ZQI_PSTree_Leaf()
{
    // Brightness is stored at a 0.02 step, stretch as a percent starting at 100, and both pivots
    // as percents starting at 50 with a -0.5 offset.
    Scale(glowBrightness, 0.02f, 0.0f, 0u);
    Scale(stretch.pair.value, 0.01f, 0.0f, 100u);
    Scale(pivotX, 0.01f, -0.5f, 50u);
    Scale(pivotY, 0.01f, -0.5f, 50u);
    // The texture is watched from construction; LoadResources watches it again.
    textureWatch_.Watch(&texture);
}

// ---- stored form ----

bool ZQI_PSTree_Leaf::Save(DS_IOF_Archive& ar)
{
    // A plain leaf stores nothing beyond the leaf level.
    SaveLeafLevel(ar);
    return true;
}

void ZQI_PSTree_Leaf::SaveLeafLevel(DS_IOF_Archive& ar)
{
    // Read follows this field order exactly, version by version.
    ar.WriteClassHeader(u"ZQI_PSTree_Leaf", 5);
    WriteFileLink(ar, glowBlurLink);
    WriteAlerterTextureSRC(ar, texture);
    WriteParam(ar, flipV);
    WriteParam(ar, flipU);
    WriteParam(ar, quadSize);
    WriteParticleColorParams(ar, colour);
    WriteParam(ar, blend);
    WriteParam(ar, glowMode);
    WriteParam(ar, glowBlurPercent);
    WriteParam(ar, glowColour);
    WriteParam(ar, glowBrightness);
    WriteParam(ar, blurPasses);
    WriteJitterGraphBlock(ar, stretch);
    WriteParam(ar, stretchDirection);
    WriteParam(ar, pivotX);
    WriteParam(ar, pivotY);
    WriteBody(ar);
}

void ZQI_PSTree_Leaf::ReadLeafLevel(DS_IOF_Archive& ar)
{
    const std::uint32_t version = ar.ReadClassHeader();
    Read(ar, version);
}

bool ZQI_PSTree_Leaf::Read(DS_IOF_Archive& ar, std::uint32_t version)
{
    ReadFileLink(ar, glowBlurLink);
    // Version 1 stored named file links; they become a resource-ID source, followed by its frame
    // speed and direction.
    if (version < 2) {
        // The first leaves stored a plain list of module pictures.
        DS_NamedFileLinkData links;
        ReadNamedFileLinkData(ar, links);
        auto* source = new ZQI_ResIDTex();
        static_cast<DS_NamedFileLinkData&>(*source) = links;
        texture.Set(DS_SafePtr<ZQI_TextureSRC>(source), nullptr);
        ReadParam(ar, texture.frameSpeed);
        texture.direction.value = ar.ReadInt();
    } else {
        ReadAlerterTextureSRC(ar, texture);
    }
    ReadParam(ar, flipV);
    ReadParam(ar, flipU);
    ReadParam(ar, quadSize);
    ReadParticleColorParams(ar, colour);
    ReadParam(ar, blend);
    ReadParam(ar, glowMode);
    ReadParam(ar, glowBlurPercent);
    ReadParam(ar, glowColour);
    ReadParam(ar, glowBrightness);
    ReadParam(ar, blurPasses);
    // Version 4 on stores the whole jitter block with its graph and version 3 only the pair; older
    // data keeps the defaults.
    if (version >= 4) {
        ReadJitterGraphBlock(ar, stretch);
    } else if (version == 3) {
        ReadJitterParam(ar, stretch.pair);
    }
    // Direction exists from version 3; UpdateVectors refreshes the rotation that QuadSetup reads.
    if (version > 2) {
        stretchDirection.value = ar.ReadUInt();
        stretchDirection.UpdateVectors();
    }
    // Pivots exist from version 5; older leaves get the constructor's 50.
    if (version >= 5) {
        ReadParam(ar, pivotX);
        ReadParam(ar, pivotY);
    } else {
        pivotX.Set(50u, nullptr);
        pivotY.Set(50u, nullptr);
    }
    ReadNodeLevel(ar);
    return true;
}

// ---- particles ----

void ZQI_PSTree_Leaf::NewParent(const DS_SafePtr<Particle>& parent)
{
    // Without geometry the leaf makes no particles.
    if (!geometry) return;
    // Each initial particle gets a colour-over-age transform with a random start.
    for (const DS_SafePtr<Particle>& p : geometry->CreateInitial(parent))
        AttachTransform<PtclTr_Color>(*p, &colour, static_cast<float>(crt::rand()) / 32767.0f);
}

int ZQI_PSTree_Leaf::Update(float step, const ParticleList&)
{
    // Frames advance before the particles move.
    texture.Advance(step);
    UpdateParticleVector(Particles(), step);
    return 1;
}

std::uint32_t ZQI_PSTree_Leaf::Columns() const
{
    const ZQI_TextureSRC* source = texture.value.Get();
    // The grid is always at least 1, so callers can divide by it and take a modulo.
    return source ? std::max<std::uint32_t>(source->gridColumns, 1u) : 1u;
}

std::uint32_t ZQI_PSTree_Leaf::Rows() const
{
    const ZQI_TextureSRC* source = texture.value.Get();
    return source ? std::max<std::uint32_t>(source->gridRows, 1u) : 1u;
}

const TextureFrameSet* ZQI_PSTree_Leaf::FirstFrameSet() const
{
    return texture.frames.empty() ? nullptr : &texture.frames.front();
}

float ZQI_PSTree_Leaf::CellAspect() const
{
    const TextureFrameSet* first = FirstFrameSet();
    // 4 columns, aspect 1 and 2 rows give a cell aspect of 2; without a frame set it is 1.
    return first ? float(Columns()) * first->aspect / float(Rows()) : 1.0f;
}

void ZQI_PSTree_Leaf::UpdateAtlas()
{
    if (texture.value) texture.LoadFrames(kLeafFilter);
    if (!geometry) return;
    // Values are capped at the largest int before narrowing.
    geometry->atlasColumns = std::int32_t(std::min<std::uint32_t>(Columns(), 0x7FFFFFFF));
    geometry->atlasRows = std::int32_t(std::min<std::uint32_t>(Rows(), 0x7FFFFFFF));
    // Each existing particle picks a cell again from the possibly changed grid.
    for (DS_SafePtr<Particle>& p : geometry->particles)
        if (p) geometry->PickAtlasCell(*p);
}

void ZQI_PSTree_Leaf::LoadResources()
{
    // UpdateAtlas runs before the surface is made, so frames exist first.
    textureWatch_.Watch(&texture);
    UpdateAtlas();
    ZQI_BlurSurface& surface = glowSurface.Make();
    surface.reductionPercent.Assign(glowBlurPercent.value);
    surface.ResizeToContext();
    DS_DocResManager* document = GetCurrentDocResManager();
    surface.effect = document ? document->GetEffect(glowBlurLink) : nullptr;
}

// ---- items ----

LeafQuadSetup ZQI_PSTree_Leaf::QuadSetup() const
{
    LeafQuadSetup setup;
    setup.size = float(quadSize.value);
    setup.cellAspect = CellAspect();
    setup.pivotX = pivotX.result;
    setup.pivotY = pivotY.result;
    setup.stretchTurn = stretchDirection.rotation;
    // Negating the off-diagonal terms transposes the 2x2 rotation, which for a pure rotation is
    // the turn back.
    setup.stretchTurnBack = stretchDirection.rotation;
    setup.stretchTurnBack._12 = -setup.stretchTurnBack._12;
    setup.stretchTurnBack._21 = -setup.stretchTurnBack._21;
    setup.stretchValue = stretch.pair.value.result;
    setup.stretchJitter = stretch.pair.jitter.result;
    setup.stretchGraph = &stretch.graph;
    if (const TextureFrameSet* first = FirstFrameSet()) {
        setup.uExtent = first->uScale;
        setup.vExtent = first->vScale;
    }
    setup.flipU = flipU.value != 0;
    setup.flipV = flipV.value != 0;
    setup.alphaByte = float(colour.translucency.result);
    return setup;
}

void ZQI_PSTree_Leaf::BuildVertices(ZQI_PtclSys_Mesh& mesh, int& drawIndex)
{
    PtclDrawItem* item = TakeMeshItem(mesh, drawIndex);
    // Without a frame set the draw binds nothing: no vertices are made for it.
    if (!item || !FirstFrameSet()) return;
    const ParticleList& particles = Particles();
    // n is the number of quads PrepareLeafQuads sets up on the item; 0 leaves nothing to write.
    const std::uint64_t n = PrepareLeafQuads(*item, particles.size());
    if (n == 0) return;
    DX_V::PCT* v = item->vertices.Lock<DX_V::PCT>(UINT(4 * n));
    if (!v) return;
    const LeafQuadSetup setup = QuadSetup();
    for (std::uint64_t k = 0; k < n; ++k, v += 4) {
        // A null slot gets four zero vertices, a quad with no area.
        if (particles[k])
            FillLeafQuad(v, *particles[k], setup);
        else
            std::fill(v, v + 4, DX_V::PCT{});
    }
    item->vertices.Unlock();
}

const char* ZQI_PSTree_Leaf::Technique() const
{
    // The index is blend times 2 plus premultiplied: blend 1 with a premultiplied source gives 3;
    // both sum entries share one technique.
    static const char* const kTechniques[4] = {"BlendNormal", "BlendNormal_AlphaPM", "BlendSum", "BlendSum"};
    const int b = std::clamp(blend.value, 0, 1);
    const bool premultiplied = texture.value && texture.value->premultiplied;
    return kTechniques[b * 2 + (premultiplied ? 1 : 0)];
}

void ZQI_PSTree_Leaf::Draw(ZQI_PtclSys_Mesh& mesh, int& drawIndex, ID3DXEffect* effect, DS_ABRender& compositor,
                           int& layersLeft)
{
    if (NeedsBackground() == 1) compositor.SwitchLayer(layersLeft, false);
    DrawLeafItem(TakeMeshItem(mesh, drawIndex), effect, compositor);
}

bool ZQI_PSTree_Leaf::DrawLeafItem(PtclDrawItem* item, ID3DXEffect* effect, DS_ABRender& compositor)
{
    IDirect3DTexture9* frame = CurrentFrameOf(texture);
    if (!item || !effect || !frame) return false;
    // The glow is drawn first so the picture lies over it.
    if (auto* light = dynamic_cast<DS_2D_Light*>(&compositor)) DrawGlow(*item, effect, *light);
    // DrawGlow leaves the blur target bound to Texture0, so the frame is bound again here.
    effect->SetTexture("Texture0", frame);
    item->DrawWithTechnique(effect, Technique());
    return true;
}

void ZQI_PSTree_Leaf::DrawGlow(PtclDrawItem& item, ID3DXEffect* effect, DS_2D_Light& light)
{
    // A glow mode of 0 or below, or no surface, means no glow.
    if (glowMode.value <= 0 || !glowSurface) return;
    ZQI_BlurSurface& blur = *glowSurface.get();
    if (!blur.effect) ReportEffectUnavailable(glowBlurLink.Key());
    // Without work targets or a blur there is nothing to render into.
    if (!blur.WorkTextureA() || !blur.effect) return;
    effect->SetTexture("Texture0", CurrentFrameOf(texture));
    // Quads are drawn premultiplied into the blur source, then blurred with the pass count clamped
    // by ClampedBlurPairs.
    blur.BeginRenderToSource(light);
    item.DrawWithTechnique(effect, "BlendNormal_AlphaPM");
    blur.Apply(light, ClampedBlurPairs(blurPasses.value));
    effect->SetTexture("Texture0", blur.WorkTextureA());
    const COLORREF c = glowColour.value;
    const float rgb[3] = {ColourChannel(c, 0), ColourChannel(c, 8), ColourChannel(c, 16)};
    effect->SetFloatArray("GlowColor", rgb, 3);
    effect->SetFloat("GlowBrightness", glowBrightness.result);
    IDirect3DTexture9* below = nullptr;
    // A mode above 1 with a background available uses the screen technique against it; otherwise
    // the normal glow draws.
    if (glowMode.value > 1 && light.HasBackgroundTexture()) below = light.GetBackgroundInput();
    if (below) effect->SetTexture("Background", below);
    effect->SetTechnique(below ? "DrawGlowScreen" : "DrawGlowNormal");
    light.DrawQuadWithEffect(light.GetBackgroundQuad(), &effect);
}

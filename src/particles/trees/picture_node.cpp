/*
 * Implements the picture node's stored form for versions 1 to 12, its resources and stepping, and
 * its build and draw walks. The build and the draw must take items in the same order: the children
 * placed behind, the own item, the radial glow item when on, then the children placed in front.
 * Both walks share one running index through TakeItem. Bit 0 of drawFlags is set while the build
 * fills quads and is read when the own item is drawn. A blank node keeps only the children's walk.
 */
#include "particles/trees/picture_node.h"

#include <algorithm>

#include "framework/archive/archive.h"
#include "framework/paramblocks/colour_params.h"
#include "framework/params/param_io.h"
#include "particles/engine/transforms/life_transforms.h"
#include "particles/engine/transforms/transform.h"
#include "particles/trees/builder_tree.h"
#include "platform/d3dx9/textures/d3dx9_textures.h"
#include "platform/win32/crt_rand.h"
#include "player/compositor/ds_2d_light.h"
#include "player/render/render_context.h"
#include "player/resources/doc_res_manager.h"
#include "player/resources/effect_report.h"
#include "player/resources/file_link_io.h"

namespace {

// The frames of a picture are filtered and mirrored at their edges.
constexpr DWORD kPictureFilter = 0x70004;

// The effect, or null with the one message for its link.
ID3DXEffect* Usable(const ComPtr<ID3DXEffect>& effect, const DS_FileLink3& link)
{
    // Returns null when the effect failed to load, and reports its link's key at that point.
    if (!effect) ReportEffectUnavailable(link.Key());
    return effect.Get();
}

}  // namespace

ZQI_PtclSysNode_Picture::ZQI_PtclSysNode_Picture() = default;

PtclDrawItem* ZQI_PtclSysNode_Picture::TakeItem(ZQI_PtclSys_Obj& object, int& drawIndex)
{
    // The index is post-incremented, so it moves on even when no item is returned. For example,
    // with 3 items and an index of 3, the result is null and the index becomes 4.
    const int i = drawIndex++;
    return i >= 0 && static_cast<std::size_t>(i) < object.items.size() ? &object.items[std::size_t(i)] : nullptr;
}

// ---- stored form ----

bool ZQI_PtclSysNode_Picture::Save(DS_IOF_Archive& ar)
{
    // The field order must match the version 10 and later branch of Read: the colour, then blend,
    // the two words and the three options. The rotation is read back with its own class header.
    ar.WriteClassHeader(u"ZQI_PtclSysNode_Picture", 12);
    WriteFileLink(ar, effectLink);
    WriteAlerterTextureSRC(ar, texture);
    WriteParam(ar, size);
    WriteParam(ar, flipV);
    WriteParam(ar, flipU);
    WriteParam(ar, colour.colour);
    WriteParam(ar, colour.translucency);
    WriteParam(ar, blend);
    ar.WriteInt(storedWords[0]);
    ar.WriteInt(storedWords[1]);
    glow.Write(ar);
    radialGlow.Write(ar);
    shadow.Write(ar);
    rotation.Save(ar);
    WriteParam(ar, atlasLoop);
    WriteParam(ar, childrenInFront);
    SaveEmitterLevel(ar);
    return true;
}

bool ZQI_PtclSysNode_Picture::Read(DS_IOF_Archive& ar, std::uint32_t version)
{
    // Versions differ only in which fields exist. For example, version 8 reads the glow, then
    // blend, then the radial glow, and no shadow. From version 10 on, two words come before all
    // three options.
    ReadFileLink(ar, effectLink);
    ReadAlerterTextureSRC(ar, texture);
    ReadParam(ar, size);
    ReadParam(ar, flipV);
    ReadParam(ar, flipU);
    if (version < 6) {
        // The old particle colours no longer apply: the picture keeps white at full opacity.
        ParticleColorParams dropped;
        // The block still has to be read so that the archive position reaches the fields after it.
        ReadParticleColorParams(ar, dropped);
    } else {
        ReadParam(ar, colour.colour);
        ReadParam(ar, colour.translucency);
    }
    if (version >= 4 && version <= 9) glow.Read(ar);
    if (version >= 5) ReadParam(ar, blend);
    if (version <= 9) {
        if (version >= 7) radialGlow.Read(ar);
        if (version >= 9) shadow.Read(ar);
    } else {
        (void)ar.ReadInt();
        (void)ar.ReadInt();
        glow.Read(ar);
        radialGlow.Read(ar);
        shadow.Read(ar);
    }
    if (version >= 11) {
        const std::uint32_t rotationVersion = ar.ReadClassHeader();
        rotation.Read(ar, rotationVersion);
        ReadParam(ar, atlasLoop);
    }
    if (version >= 12) ReadParam(ar, childrenInFront);
    // Version 1 stores the emitter level without its own header, so it is read with version 1
    // itself.
    if (version == 1) return ZQI_PtclSysNode_Emitter::Read(ar, version);
    const std::uint32_t emitterVersion = ar.ReadClassHeader();
    return ZQI_PtclSysNode_Emitter::Read(ar, emitterVersion);
}

// ---- resources and stepping ----

std::uint32_t ZQI_PtclSysNode_Picture::Columns() const
{
    const ZQI_TextureSRC* source = texture.value.Get();
    // A grid count of 0 becomes 1, which keeps the division in LoadFrames and the modulo in
    // InitNewborn away from zero.
    return source ? std::max<std::uint32_t>(source->gridColumns, 1u) : 1u;
}

std::uint32_t ZQI_PtclSysNode_Picture::Rows() const
{
    const ZQI_TextureSRC* source = texture.value.Get();
    return source ? std::max<std::uint32_t>(source->gridRows, 1u) : 1u;
}

void ZQI_PtclSysNode_Picture::LoadResources(ZQI_PtclSys_Constructor& description)
{
    ZQI_PtclSys_Node::LoadResources(description);
    DS_DocResManager* document = GetCurrentDocResManager();
    // With no current document the effect is null, and the draw then skips the device calls.
    effect = document ? document->GetEffect(effectLink) : nullptr;
    LoadFrames();
    // Offscreen targets only for the options that draw.
    if (glow.On()) glow.LoadResources();
    if (radialGlow.On()) radialGlow.LoadResources();
    if (shadow.On()) shadow.LoadResources();
}

void ZQI_PtclSysNode_Picture::LoadFrames()
{
    if (!texture.value) return;
    texture.LoadFrames(kPictureFilter);
    texture.PremultiplyFrames();
    if (texture.frames.empty()) return;
    const TextureFrameSet& first = texture.frames.front();
    // Only a size of 0 is replaced, by integer division. For example, an image 512 wide with 4
    // columns gives 128.
    if (size.value == 0) size.Set(first.imageWidth / Columns(), nullptr);
    // For example, 4 columns, 2 rows and an aspect of 0.5 give an up axis of 1.0.
    upAxis.y = float(Columns()) * first.aspect / float(Rows());
}

void ZQI_PtclSysNode_Picture::Reset()
{
    ZQI_PtclSysNode_Emitter::Reset();
    // Zeroing the speed's total and step and rewinding each frame set restarts the animation from
    // its first frame.
    texture.frameSpeed.total = 0.0f;
    texture.frameSpeed.step = 0.0f;
    for (TextureFrameSet& set : texture.frames) set.Rewind();
}

int ZQI_PtclSysNode_Picture::Advance(float dt, const ParticleList* rootParticles)
{
    texture.Advance(dt);
    // The sort runs before the emitter advances, so this frame's newborns are not yet sorted.
    if (physics && WantsDepthSort()) SortParticlesByDepth(physics->particles);
    // The emitter's count plus this node's own 1 or 2 items. A blank node keeps this count even
    // though it draws none of them.
    return ZQI_PtclSysNode_Emitter::Advance(dt, rootParticles) + OwnItems();
}

void ZQI_PtclSysNode_Picture::InitNewborn(Particle& particle)
{
    ZQI_PtclSysNode_Emitter::InitNewborn(particle);
    AttachTransform<PtclTr_InheritAge>(particle);
    particle.transforms.emplace_back(new ZQI_PtclSysEffect<ZQI_PtclSysEffect_Rotation>(rotation));
    const std::uint32_t columns = Columns(), rows = Rows();
    // The product is taken in 64 bits so that a large grid cannot overflow. A single cell needs no
    // atlas work.
    if (!texture.frames.empty() && std::uint64_t(columns) * rows > 1) {
        const int mode = texture.value ? texture.value->intParam.value : -1;
        if (mode == 0) {
            // Counts above the int32 range are clamped. The transform gets the addresses of the
            // live speed result and of atlasLoop, so later changes to them apply to it.
            AttachTransform<PtclTr_TexAtlasAnimation>(particle, std::int32_t(std::min<std::uint32_t>(columns, 0x7FFFFFFF)),
                                                      std::int32_t(std::min<std::uint32_t>(rows, 0x7FFFFFFF)),
                                                      &texture.frameSpeed.result, &atlasLoop.value);
        } else if (mode == 1) {
            const int column = crt::rand();
            const int row = crt::rand();
            // A random cell. For example, with 4 columns a rand() value of 10 gives column 2.
            // Modes other than 0 and 1 leave the cell as it is.
            particle.atlasFrame[0] = float(std::uint32_t(column) % columns);
            particle.atlasFrame[2] = float(std::uint32_t(row) % rows);
        }
    }
    particle.flags |= kParticleRelative;
    // The birth matrix is taken last, after the relative flag is set.
    particle.birth = particle.ComputeWorldMatrix();
}

// ---- items ----

PictureQuadSetup ZQI_PtclSysNode_Picture::QuadSetup() const
{
    PictureQuadSetup setup;
    setup.size = float(size.value);
    setup.right = rightAxis;
    setup.up = upAxis;
    setup.columns = Columns();
    setup.rows = Rows();
    if (const ZQI_TextureSRC* source = texture.value.Get()) setup.anchor = source->vectorParam.value;
    if (!texture.frames.empty()) {
        const TextureFrameSet& first = texture.frames.front();
        setup.imageWidth = float(first.imageWidth);
        setup.uFraction = first.uScale;
        setup.vFraction = first.vScale;
    }
    const COLORREF c = colour.colour.value;
    setup.red = float(c & 0xFFu);
    setup.green = float((c >> 8) & 0xFFu);
    setup.blue = float((c >> 16) & 0xFFu);
    setup.alphaByte = float(colour.translucency.result);
    setup.flipU = flipU.value != 0;
    setup.flipV = flipV.value != 0;
    // Without a render context on this thread, the target size keeps the defaults of
    // PictureQuadSetup.
    if (const RenderContext* context = GetThreadRenderContext()) {
        setup.targetWidth = context->pictureWidth;
        setup.targetHeight = context->pictureHeight;
    }
    return setup;
}

void ZQI_PtclSysNode_Picture::BuildChildren(ZQI_PtclSys_Obj& object, int& drawIndex, int place)
{
    // Place 0 is before the own item and 1 is after it. A childrenInFront value other than 0 or 1
    // builds and draws no children, and BackgroundPassCount leaves them out in the same way.
    if (childrenInFront.value == place) ZQI_PtclSys_Node::BuildDrawItems(object, drawIndex);
}

void ZQI_PtclSysNode_Picture::DrawChildren(ZQI_PtclSys_Obj& object, int& drawIndex, DS_ABRender& compositor,
                                           int& layersLeft, int place)
{
    if (childrenInFront.value == place) ZQI_PtclSys_Node::Draw(object, drawIndex, compositor, layersLeft);
}

void ZQI_PtclSysNode_Picture::FillQuads(PtclDrawItem& item, const ParticleList& particles)
{
    const std::uint64_t n = std::uint64_t(item.PrepareQuads(particles.size()));
    if (n == 0) return;
    PtclQuadVertex* v = item.vertices.Lock<PtclQuadVertex>(UINT(4 * n));
    if (!v) return;
    const PictureQuadSetup setup = QuadSetup();
    for (std::uint64_t k = 0; k < n; ++k, v += 4) {
        // A null particle gets a zeroed quad so that the following quads keep their slots.
        if (!particles[k]) {
            std::fill(v, v + 4, PtclQuadVertex{});
            continue;
        }
        if (FillPictureQuad(v, *particles[k], setup)) drawFlags |= 1;
    }
    item.vertices.Unlock();
}

void ZQI_PtclSysNode_Picture::BuildDrawItems(ZQI_PtclSys_Obj& object, int& drawIndex)
{
    BuildChildren(object, drawIndex, 0);
    // The bit is cleared before the fill so that it reflects only this frame's particles.
    drawFlags &= ~1;
    static const ParticleList kNone;
    const ParticleList& particles = physics ? physics->particles : kNone;
    if (PtclDrawItem* item = TakeItem(object, drawIndex)) FillQuads(*item, particles);
    if (radialGlow.On())
        if (PtclDrawItem* item = TakeItem(object, drawIndex)) radialGlow.BuildDrawItems(*item, particles, float(size.value));
    BuildChildren(object, drawIndex, 1);
}

const char* ZQI_PtclSysNode_Picture::Technique(bool sampleBackground) const
{
    if (blend.value == 0) return sampleBackground ? "BlendNormal" : "BlendNormal_PMTexture";
    return sampleBackground ? "BlendSum" : "BlendSum_PMTexture";
}

void ZQI_PtclSysNode_Picture::Draw(ZQI_PtclSys_Obj& object, int& drawIndex, DS_ABRender& compositor, int& layersLeft)
{
    DrawChildren(object, drawIndex, compositor, layersLeft, 0);
    DrawOwnItem(object, drawIndex, compositor, layersLeft);
    // The radial glow item is taken under the same condition as in the build.
    if (radialGlow.On()) DrawRadialGlow(TakeItem(object, drawIndex));
    DrawChildren(object, drawIndex, compositor, layersLeft, 1);
}

void ZQI_PtclSysNode_Picture::DrawOwnItem(ZQI_PtclSys_Obj& object, int& drawIndex, DS_ABRender& compositor,
                                          int& layersLeft)
{
    bool wrap = false;
    // Wrap addressing is used when any of the node's effects asks for it.
    for (const auto& e : effects.value) wrap = wrap || (e && e->NeedsWrapAddressing());
    PtclDrawItem* item = TakeItem(object, drawIndex);
    // When the compositor is not a 2D light the shadow and the glow's offscreen pass are skipped,
    // but the picture itself still draws.
    auto* light = dynamic_cast<DS_2D_Light*>(&compositor);
    IDirect3DTexture9* frame = CurrentFrameOf(texture);
    ID3DXEffect* e = Usable(effect, effectLink);
    // Without an item, a frame or an effect the node draws nothing, but its switches are made.
    if (!item || !frame) e = nullptr;
    if (e) e->SetTexture("Texture0", frame);
    // The shadow goes first so that it lies under the glow and the picture.
    if (e && light) shadow.Draw(*light, *item, e);
    DrawGlow(light, e ? item : nullptr, compositor, layersLeft, wrap);
    if (e) {
        IDirect3DTexture9* below = nullptr;
        // The picture below is sampled only when some quad asked for it this frame and the light
        // holds a background; otherwise the frame itself is bound to Texture1.
        if ((drawFlags & 1) && light && light->HasBackgroundTexture()) below = light->GetBackgroundInput();
        e->SetTexture("Texture1", below ? below : frame);
        item->Draw(e, Technique(below != nullptr), wrap);
    }
}

void ZQI_PtclSysNode_Picture::DrawGlow(DS_2D_Light* light, PtclDrawItem* item, DS_ABRender& compositor,
                                       int& layersLeft, bool wrap)
{
    if (!glow.On()) return;
    // The picture below then holds everything drawn so far.
    if (glow.SwitchesLayer()) compositor.SwitchLayer(layersLeft, false);
    if (!item || !light || !glow.HasWorkTargets()) return;
    glow.blur->BeginRenderToSource(*light);
    // The item is drawn into the blur source with the picture's effect, which is non-null whenever
    // DrawOwnItem passes an item.
    item->Draw(effect.Get(), "BlendNormal_AlphaPM", wrap);
    glow.Draw(*light);
}

void ZQI_PtclSysNode_Picture::DrawRadialGlow(PtclDrawItem* item)
{
    ID3DXEffect* e = Usable(radialGlow.effect, radialGlow.effectLink);
    IDirect3DTexture9* frame = radialGlow.CurrentFrame();
    // The item is already taken by the caller, so returning early here keeps the index in step.
    if (!item || !e || !frame) return;
    e->SetTexture("Texture0", frame);
    item->Draw(e, radialGlow.Technique(), false);
}

int ZQI_PtclSysNode_Picture::BackgroundPassCount()
{
    int passes = OwnGlowPasses();
    // Children count only when they are drawn, which is at place 0 or 1.
    if (childrenInFront.value == 0 || childrenInFront.value == 1) passes += ZQI_PtclSys_Node::BackgroundPassCount();
    return passes;
}

// ---- blank ----

bool ZQI_PtclSysNode_Blank::Save(DS_IOF_Archive& ar)
{
    ar.WriteClassHeader(u"ZQI_PtclSysNode_Blank", 1);
    // Only the emitter level is stored; a blank has no picture fields.
    SaveEmitterLevel(ar);
    return true;
}

bool ZQI_PtclSysNode_Blank::Read(DS_IOF_Archive& ar, std::uint32_t)
{
    const std::uint32_t version = ar.ReadClassHeader();
    return ZQI_PtclSysNode_Emitter::Read(ar, version);
}

void ZQI_PtclSysNode_Blank::BuildDrawItems(ZQI_PtclSys_Obj& object, int& drawIndex)
{
    // The base node's walk is used directly, so the picture's own items and the childrenInFront
    // placement are both skipped.
    ZQI_PtclSys_Node::BuildDrawItems(object, drawIndex);
}

void ZQI_PtclSysNode_Blank::Draw(ZQI_PtclSys_Obj& object, int& drawIndex, DS_ABRender& compositor, int& layersLeft)
{
    ZQI_PtclSys_Node::Draw(object, drawIndex, compositor, layersLeft);
}

// Only the children's passes count, because a blank draws no glow of its own.
int ZQI_PtclSysNode_Blank::BackgroundPassCount() { return ZQI_PtclSys_Node::BackgroundPassCount(); }

/*
 * Implements the particle system's options: a base level of stored word, enabled flag and name; a
 * blur helper that renders a glow texture through an effect; and the outer glow, radial glow and
 * shadow. Each option's Read and Write walk the same field order, and Read discards the stored
 * words that Write emits from member fields. Glow and shadow draw through
 * BlurredOption::DrawBlurred, which reads the blur and effect that LoadBlur sets up. The radial
 * glow instead writes one textured quad per particle.
 */
#include "particles/trees/node_options.h"

#include <algorithm>
#include <cmath>

#include "framework/archive/archive.h"
#include "framework/archive/class_factory.h"
#include "framework/params/param_io.h"
#include "particles/trees/picture_quads.h"
#include "platform/d3dx9/textures/d3dx9_textures.h"
#include "player/compositor/ds_2d_light.h"
#include "player/resources/doc_res_manager.h"
#include "player/resources/effect_report.h"

namespace {

void Scale(UINTSclaleTo<float>& param, float scale, unsigned int value)
{
    // Scale and offset are set and recomputed before the value, so the value is stored under the
    // new mapping.
    param.scale = scale;
    param.offset = 0.0f;
    param.Recompute();
    param.Set(value, nullptr);
}

std::uint32_t ClampedColourByte(float channel)
{
    // Zero, negatives and NaN give 0 and 1 or more gives 255; values in between are rounded, so
    // 0.5 gives 128.
    if (!(channel > 0.0f)) return 0u;
    if (channel >= 1.0f) return 255u;
    return static_cast<std::uint32_t>(channel * 255.0f + 0.5f);
}

// COLORREF keeps red at shift 0, green at 8 and blue at 16.
float ColourChannel(COLORREF colour, int shift) { return static_cast<float>((colour >> shift) & 0xFFu) / 255.0f; }

}  // namespace

// ---- option base ----

void ZQI_PtclSys_Option::ReadOptionLevel(DS_IOF_Archive& ar)
{
    (void)ar.ReadInt();
    // The stored word read just before is discarded; Write emits the member word in its place.
    ReadParam(ar, enabled);
    ar.ReadWString(name);
}

void ZQI_PtclSys_Option::WriteOptionLevel(DS_IOF_Archive& ar) const
{
    ar.WriteInt(word);
    WriteParam(ar, enabled);
    ar.WriteWString(name);
}

// ---- blurred options ----

void BlurredOption::LoadBlur(unsigned int percent)
{
    // Make creates the blur before the reduction percent is assigned; the effect is null without a
    // current document.
    blur.Make().reductionPercent.Assign(percent);
    blur->ResizeToContext();
    DS_DocResManager* document = GetCurrentDocResManager();
    blur->effect = document ? document->GetEffect(blurLink) : nullptr;
}

// Shadow::Draw tests this before DrawBlurred, which reads the blur, its work texture and its
// effect.
bool BlurredOption::HasWorkTargets() const { return blur && blur->WorkTextureA() && blur->effect; }

void BlurredOption::DrawBlurred(DS_2D_Light& light, int extraPairs, COLORREF colour, float brightness,
                                const char* technique)
{
    // After the blur pass, work texture A is bound as the glow texture and drawn over the
    // background quad with the given technique.
    blur->Apply(light, ClampedBlurPairs(extraPairs));
    ID3DXEffect* effect = blur->effect.Get();
    effect->SetTexture("GlowTexture", blur->WorkTextureA());
    // Colour goes to the effect as three floats in 0..1, red first.
    const float rgb[3] = {ColourChannel(colour, 0), ColourChannel(colour, 8), ColourChannel(colour, 16)};
    effect->SetFloatArray("GlowColor", rgb, 3);
    effect->SetFloat("GlowBrightness", brightness);
    effect->SetTechnique(technique);
    light.DrawQuadWithEffect(light.GetBackgroundQuad(), &effect);
}

// ---- outer glow ----

ZQI_PtclSysOption_Glow::ZQI_PtclSysOption_Glow() : BlurredOption(u"Outer Glow") { Scale(brightness, 0.02f, 100u); }

void ZQI_PtclSysOption_Glow::Read(DS_IOF_Archive& ar)
{
    ReadOptionLevel(ar);
    (void)ar.ReadInt();
    // The glow's own stored word is skipped; Write puts glowWord there.
    ReadParam(ar, mode);
    ReadParam(ar, iterations);
    ReadParam(ar, colour);
    ReadParam(ar, brightness);
    ReadParam(ar, blurPercent);
}

void ZQI_PtclSysOption_Glow::Write(DS_IOF_Archive& ar) const
{
    WriteOptionLevel(ar);
    ar.WriteInt(glowWord);
    WriteParam(ar, mode);
    WriteParam(ar, iterations);
    WriteParam(ar, colour);
    WriteParam(ar, brightness);
    WriteParam(ar, blurPercent);
}

const char* ZQI_PtclSysOption_Glow::Technique(int mode, bool background)
{
    // Without a background texture the mode is ignored and the normal technique is chosen; with
    // one, modes 1 to 3 pick their blend and any other mode the normal one.
    if (!background) return "DrawGlowNormal";
    switch (mode) {
    case 1: return "DrawGlowScreen";
    case 2: return "DrawGlowColorDodge";
    case 3: return "DrawGlowLinearDodge";
    default: return "DrawGlowNormal";
    }
}

void ZQI_PtclSysOption_Glow::Draw(DS_2D_Light& light)
{
    IDirect3DTexture9* background = light.HasBackgroundTexture() ? light.GetBackgroundInput() : nullptr;
    const char* technique = Technique(mode.value, background != nullptr);
    // The background is bound only when present, matching the technique chosen above.
    if (background) blur->effect->SetTexture("Background", background);
    DrawBlurred(light, iterations.value, colour.value, brightness.result, technique);
}

// ---- radial glow ----

ZQI_PtclSysOption_RadialGlow::ZQI_PtclSysOption_RadialGlow() : ZQI_PtclSys_Option(u"Radial Glow")
{
    // Scale 0.01 with value 50. The default source is the soft circle texture, and sourceWatch_ is
    // pointed at the texture parameter.
    Scale(scale, 0.01f, 50u);
    std::unique_ptr<ZQI_TextureSRC> source = CreateDefaultByName<ZQI_TextureSRC>(u"ZQI_SoftCircleTex");
    texture.Assign(DS_SafePtr<ZQI_TextureSRC>(source.release()));
    sourceWatch_.Watch(&texture);
}

void ZQI_PtclSysOption_RadialGlow::Read(DS_IOF_Archive& ar)
{
    ReadOptionLevel(ar);
    (void)ar.ReadInt();
    ReadParam(ar, scale);
    ReadParam(ar, blend);
    ReadParam(ar, colour.colour);
    ReadParam(ar, colour.translucency);
    // The texture source is read as a named object and replaces the default.
    std::unique_ptr<ZQI_TextureSRC> source = ar.ReadObjectByName<ZQI_TextureSRC>();
    texture.Set(DS_SafePtr<ZQI_TextureSRC>(source.release()), nullptr);
}

void ZQI_PtclSysOption_RadialGlow::Write(DS_IOF_Archive& ar) const
{
    WriteOptionLevel(ar);
    ar.WriteInt(radialWord);
    WriteParam(ar, scale);
    WriteParam(ar, blend);
    WriteParam(ar, colour.colour);
    WriteParam(ar, colour.translucency);
    WriteTextureSource(ar, texture.value.Get());
}

void ZQI_PtclSysOption_RadialGlow::LoadResources()
{
    DS_DocResManager* document = GetCurrentDocResManager();
    // The effect is looked up before the frames are loaded; without a document it is null.
    effect = document ? document->GetEffect(effectLink) : nullptr;
    OnSourceChanged();
}

void ZQI_PtclSysOption_RadialGlow::OnSourceChanged()
{
    // Without a source nothing is loaded; otherwise frames load unfiltered and are then
    // premultiplied.
    if (!texture.value) return;
    texture.LoadFrames(D3DX_FILTER_NONE);
    texture.PremultiplyFrames();
}

IDirect3DTexture9* ZQI_PtclSysOption_RadialGlow::CurrentFrame() const { return CurrentFrameOf(texture); }

void ZQI_PtclSysOption_RadialGlow::BuildDrawItems(PtclDrawItem& item, const ParticleList& particles,
                                                  float pictureSize) const
{
    // PrepareQuads decides how many particles get a quad; each quad takes four vertices.
    const std::uint64_t n = std::uint64_t(item.PrepareQuads(particles.size()));
    if (n == 0) return;
    PtclQuadVertex* v = item.vertices.Lock<PtclQuadVertex>(UINT(4 * n));
    if (!v) return;
    // Axis length: for example, a scale result of 0.5 on a picture size of 64 gives 32.
    const float d = scale.result * pictureSize;
    const float byteAlpha = static_cast<float>(colour.translucency.result) / 255.0f;
    const COLORREF c = colour.colour.value;
    for (std::uint64_t k = 0; k < n; ++k, v += 4) {
        const Particle& p = *particles[k];
        const D3DXMATRIX m = p.ComputeWorldMatrix();
        D3DXVECTOR3 centre(0.0f, 0.0f, 0.0f), a(d, 0.0f, 0.0f), b(0.0f, d, 0.0f);
        D3DXVec3TransformCoord(&centre, &centre, &m);
        // The axes are transformed as normals, so the particle's translation moves only the centre
        // while its rotation and scale still shape the quad.
        D3DXVec3TransformNormal(&a, &a, &m);
        D3DXVec3TransformNormal(&b, &b, &m);
        const float parentAlpha = p.Parent() ? p.Parent()->GetWorldAlpha() : 1.0f;
        // Alpha is the particle's alpha times its parent's, capped at 1, then times the
        // translucency byte over 255.
        const float alpha = std::min(p.channels[kChannelAlpha] * parentAlpha, 1.0f) * byteAlpha;
        const std::uint32_t argb = RadialGlowColour(ColourChannel(c, 0), ColourChannel(c, 8), ColourChannel(c, 16), alpha);
        PlaceQuadCorners(v, centre, a, b);
        // Corners take u 0,0,1,1 and v 1,0,1,0, the same in both texture sets.
        static constexpr float kU[4] = {0.0f, 0.0f, 1.0f, 1.0f}, kV[4] = {1.0f, 0.0f, 1.0f, 0.0f};
        for (int i = 0; i < 4; ++i) {
            v[i].colour = argb;
            v[i].u0 = v[i].u1 = kU[i];
            v[i].v0 = v[i].v1 = kV[i];
        }
    }
    item.vertices.Unlock();
}

std::uint32_t RadialGlowColour(float r, float g, float b, float a)
{
    // Bytes pack as ARGB from high to low: (1, 0, 0, 0.5) gives 0x80FF0000.
    return ClampedColourByte(a) << 24 | ClampedColourByte(r) << 16 | ClampedColourByte(g) << 8 | ClampedColourByte(b);
}

// ---- shadow ----

ZQI_PtclSysOption_Shadow::ZQI_PtclSysOption_Shadow() : ZQI_PtclSysOption_Blur(u"Shadow")
{
    // Default opacity value 50 at scale 0.01, distance 10 at scale 1, angle 315.
    Scale(opacity, 0.01f, 50u);
    Scale(distance.pair.value, 1.0f, 10u);
    angle.Set(315u, nullptr);
}

void ZQI_PtclSysOption_Shadow::Read(DS_IOF_Archive& ar)
{
    (void)ar.ReadInt();
    (void)ar.ReadInt();
    // Here two stored words come before the option level, unlike the other options; Write emits
    // shadowWord and blurWord for them.
    ReadOptionLevel(ar);
    ReadParam(ar, blurPercent);
    ReadParam(ar, colour);
    ReadParam(ar, iterations);
    ReadParam(ar, opacity);
    ReadJitterGraphBlock(ar, distance);
    ReadParam(ar, angle);
}

void ZQI_PtclSysOption_Shadow::Write(DS_IOF_Archive& ar) const
{
    ar.WriteInt(shadowWord);
    ar.WriteInt(blurWord);
    WriteOptionLevel(ar);
    WriteParam(ar, blurPercent);
    WriteParam(ar, colour);
    WriteParam(ar, iterations);
    WriteParam(ar, opacity);
    WriteJitterGraphBlock(ar, distance);
    WriteParam(ar, angle);
}

float ZQI_PtclSysOption_Shadow::Distance() const
{
    // Slider result times jitter result times the distance graph at 0, so a graph value of 0.5
    // halves the distance.
    return distance.pair.value.result * distance.pair.jitter.result * distance.graph.Evaluate(0.0f);
}

D3DXVECTOR3 ZQI_PtclSysOption_Shadow::Offset() const
{
    const float d = Distance();
    // The angle's axis gives the direction: distance 10 along an axis of (0.7, -0.7, 0) moves the
    // shadow by (7, -7, 0).
    return D3DXVECTOR3(d * angle.axis.x, d * angle.axis.y, d * angle.axis.z);
}

void ZQI_PtclSysOption_Shadow::Draw(DS_2D_Light& light, PtclDrawItem& item, ID3DXEffect* pictureEffect)
{
    // Nothing draws when the option is off, the blur is not ready or no picture effect is given.
    if (!On() || !HasWorkTargets() || !pictureEffect) return;
    blur->BeginRenderToSource(light);
    const D3DXMATRIX kept = item.frame.world;
    const D3DXVECTOR3 offset = Offset();
    D3DXMATRIX shift;
    D3DXMatrixTranslation(&shift, offset.x, offset.y, offset.z);
    // The item is drawn once into the blur source with its world matrix shifted by the offset. The
    // matrix is then restored, so later draws of the item are not moved.
    item.frame.world = kept * shift;
    item.Draw(pictureEffect, "BlendNormal_AlphaPM", false);
    item.frame.world = kept;
    // The opacity result serves as the glow brightness of the blurred shadow.
    DrawBlurred(light, iterations.value, colour.value, opacity.result, "DrawGlowNormal");
}

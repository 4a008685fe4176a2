/*
 * Saves and reads the radius and pulse type, then renders with one effect. When the private
 * targets hold textures, a vertical pass and then a horizontal pass draw into them through
 * PrivateDraw. A final pass then draws the result, or the untouched input, onto the compositor's
 * target.
 */
#include "background/effects/blure_fx.h"

#include "background/effects/private_targets.h"
#include "framework/archive/archive.h"
#include "framework/params/param_io.h"
#include "player/compositor/ds_2d_light.h"
#include "player/render/render_context.h"

DS_BlureFX::DS_BlureFX() { InitSlider(speed, 0.04f, 0.0f, speed.value); }

// targets is left to its own default constructor, so the copy does not take the original's chain.
DS_BlureFX::DS_BlureFX(const DS_BlureFX& other)
    : DS_FX_Constructor(other), radius(other.radius), pulseType(other.pulseType)
{
}

bool DS_BlureFX::Save(DS_IOF_Archive& ar)
{
    ar.WriteClassHeader(u"DS_BlureFX", 1);
    WriteParam(ar, radius);
    WriteParam(ar, pulseType);
    return WriteBody(ar);
}

bool DS_BlureFX::Read(DS_IOF_Archive& ar, std::uint32_t version)
{
    (void)version;
    ReadParamDirect(ar, radius);
    ReadParamDirect(ar, pulseType);
    return DS_FX_Constructor::Read(ar, ar.ReadClassHeader());
}

bool DS_BlureFX::CreateTargets() { return CreatePrivateTargets(targets); }

void DS_BlureFX::AcquireEffect(IDirect3DTexture9* mask)
{
    DS_FX_Constructor::AcquireEffect(mask);
    // The return value is not checked here; Render tests HasTextures on each frame instead.
    CreateTargets();
}

float DS_BlureFX::CurrentRadius() const
{
    // A pulse type past the end of int has no waveform: 0 there, as for the types without one.
    const int type = pulseType.value < 0x7FFFFFFF ? pulseType.value + 1 : 0;
    // With waveform 1, radius 8 and level 1 this gives (0.5 + 0.5) x 8 = 8, and waveform -1 gives
    // 0.
    return (Waveform(type) * 0.5f + 0.5f) * float(radius.value) * Level();
}

void DS_BlureFX::Render(DS_ABRender& renderer)
{
    if (!effect) return;
    DS_2D_Light& c = Compositor(renderer);
    ID3DXEffect* e = effect.Get();
    D3DXMATRIX wvp;
    D3DXMatrixIdentity(&wvp);
    // The matrix stays identity when this thread has no render context.
    if (const RenderContext* context = GetThreadRenderContext()) context->GetWorldViewProj(&wvp, c.GetBackgroundQuad().world);
    IDirect3DTexture9* const unblurred = c.GetBackgroundInput();
    IDirect3DTexture9* result = unblurred;
    // The final pass reads the mask too, with or without the blur passes.
    e->SetTexture("Mask", ShaderMask());
    if (targets.HasTextures()) {
        PrivateDraw draw(targets, c);
        e->SetFloat("Radius", CurrentRadius());
        e->SetTexture("Background", c.GetBackgroundInput());
        e->SetMatrix("WorldViewProj", &wvp);
        // The first pass steps along y only; a height of 48 gives 1/48, and a height of 0 gives 0
        // through DivOrZero.
        SetFloats(e, "PixelSize", {0.0f, DivOrZero(1.0f, float(c.GetPictureHeight()))});
        e->SetTechnique(blendMode.value == 0 ? "BlurPassBG" : "BlurPass");
        c.DrawQuadWithEffect(c.GetBackgroundQuad(), &e);
        // The horizontal pass samples draw.Next() in place of the background input, so the two
        // passes chain.
        e->SetTexture("Background", draw.Next());
        SetFloats(e, "PixelSize", {DivOrZero(1.0f, float(c.GetPictureWidth())), 0.0f});
        c.DrawQuadWithEffect(c.GetBackgroundQuad(), &e);
        result = draw.End();
    }
    e->SetTechnique("FinalPass");
    // result is the blurred texture only if the passes ran; otherwise it is still the unblurred
    // input.
    e->SetTexture("Background", result);
    // The picture the mask keeps unblurred.
    e->SetTexture("Unblurred", unblurred);
    e->SetMatrix("WorldViewProj", &wvp);
    c.DrawQuadWithEffect(c.GetBackgroundQuad(), &e);
}

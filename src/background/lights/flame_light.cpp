/*
 * Saves, loads and draws the flame light. It combines the fire effect, drawn on a band of the
 * picture in DrawBackground, with the optional heat shimmer pass, which redraws the composed slide
 * in DrawBorders. OnBackgroundLinkChanged fits the camera, viewport, shimmer quad and band to the
 * picture size. UpdateCamera advances the fire, the camera and the shimmer clock each frame.
 */
#include "background/lights/flame_light.h"

#include "background/effects/link_frame.h"
#include "background/lights/light_covered_rect.h"
#include "background/lights/light_strips.h"
#include "framework/archive/archive.h"
#include "framework/params/param_io.h"
#include "player/render/render_context.h"
#include "player/render/render_device.h"
#include "player/resources/doc_res_manager.h"
#include "player/resources/file_link_io.h"

// The fire's pattern image gets id 7.
DS_FlameLight::DS_FlameLight() { fire.patternImage.id = 7; }

bool DS_FlameLight::Save(DS_IOF_Archive& ar)
{
    ar.WriteClassHeader(u"DS_FlameLight", kVersion);
    WriteParam(ar, fireFlag);
    WriteParam(ar, distortionFlag);
    WriteParam(ar, flameOffset);
    WriteImageLink(ar, distortion.bumpImage);
    WriteFileLink(ar, distortion.effectLink);
    WriteParam(ar, distortion.speed);
    WriteParam(ar, distortion.strength);
    WriteParam(ar, distortion.bumpScale);
    fire.Save(ar);
    return WriteBody(ar);
}

bool DS_FlameLight::Read(DS_IOF_Archive& ar, std::uint32_t version)
{
    // Field order follows Save. Version 1 also stores the fire's speed here, and two image links
    // later that are read only to skip them.
    ReadParamDirect(ar, fireFlag);
    ReadParamDirect(ar, distortionFlag);
    ReadParamDirect(ar, flameOffset);
    if (version < 2) ReadParam(ar, fire.speed);
    ReadImageFileLink(ar, distortion.bumpImage);
    ReadFileLink(ar, distortion.effectLink);
    ReadParam(ar, distortion.speed);
    ReadParam(ar, distortion.strength);
    ReadParam(ar, distortion.bumpScale);
    if (version < 2) {
        DS_ImageFileLink dropped;
        ReadImageFileLink(ar, dropped);
        ReadImageFileLink(ar, dropped);
    } else {
        // From version 2 the fire is read into a fresh effect and assigned, rather than read in
        // place.
        const std::uint32_t fireVersion = ar.ReadClassHeader();
        DS_FireFX fresh;
        fresh.Read(ar, fireVersion);
        fire.Assign(fresh);
    }
    return DS_2D_Light::Read(ar, ar.ReadClassHeader());
}

void DS_FlameLight::InitDeviceObjects()
{
    DS_2D_Light::InitDeviceObjects();
    // The band's texture stops short of the pattern's last rows.
    const QuadCorner band[4] = {{0.0f, 0.0f, 0.0f, 0.0f, 0.0f}, {800.0f, 0.0f, 0.0f, 1.0f, 0.0f},
                                {0.0f, 600.0f, 0.0f, 0.0f, 0.95f}, {800.0f, 600.0f, 0.0f, 1.0f, 0.95f}};
    SetTexturedCorners(flameQuad, band);
    // Without an effect the shimmer flag is cleared, so DrawBorders skips the pass.
    if (!distortion.InitDevice()) distortionFlag.Assign(0);
    // Sizes everything to the current picture before the fire's effect is acquired.
    OnBackgroundLinkChanged();
    fire.AcquireEffect(nullptr);
}

void DS_FlameLight::OnBackgroundLinkChanged()
{
    backgroundQuad.LoadImage(backgroundLink);
    const UINT w = GetPictureWidth(), h = GetPictureHeight();
    camera.SetFrameSize(w, h);
    UpdateViewport(viewport);
    DS_2D_Light::UpdateViewport(viewport);
    distortion.Resize(w, h);
    // The band is 0.65 of the picture tall and rests on its bottom edge at offset 0; each
    // unit of offset lowers it by 0.5 % of the height.
    const float fw = float(w), fh = float(h);
    // On a 600-high picture at offset 0, c is 600 and top is 210; at offset 20, c is 660 and top
    // is 270, partly below the picture.
    const float c = fh * (1.0f + 0.005f * float(flameOffset.value));
    const float top = c - 0.65f * fh;
    const float xy[4][2] = {{0.0f, top}, {fw, top}, {0.0f, c}, {fw, c}};
    SetTexturedPositions(flameQuad, xy);
}

void DS_FlameLight::SetDefaultRenderStates()
{
    if (IDirect3DDevice9* d = GetRenderDevice()) {
        d->SetRenderState(D3DRS_CULLMODE, D3DCULL_NONE);
        d->SetRenderState(D3DRS_LIGHTING, FALSE);
        D3DXMATRIX identity;
        D3DXMatrixIdentity(&identity);
        d->SetTransform(D3DTS_WORLD, &identity);
        d->SetTextureStageState(1, D3DTSS_TEXCOORDINDEX, 1);
        d->SetTextureStageState(0, D3DTSS_TEXCOORDINDEX, 0);
        d->SetTextureStageState(0, D3DTSS_COLORARG1, D3DTA_TEXTURE);
        d->SetTextureStageState(0, D3DTSS_COLORARG2, D3DTA_CURRENT);
        d->SetTextureStageState(1, D3DTSS_COLORARG1, D3DTA_TEXTURE);
        d->SetTextureStageState(0, D3DTSS_COLOROP, D3DTOP_SELECTARG1);
        d->SetTextureStageState(1, D3DTSS_COLOROP, D3DTOP_DISABLE);
        for (DWORD s = 0; s < 4; ++s) {
            d->SetSamplerState(s, D3DSAMP_MINFILTER, D3DTEXF_LINEAR);
            d->SetSamplerState(s, D3DSAMP_MAGFILTER, D3DTEXF_LINEAR);
        }
        d->SetRenderState(D3DRS_ALPHABLENDENABLE, TRUE);
        d->SetRenderState(D3DRS_SRCBLEND, D3DBLEND_SRCALPHA);
        d->SetRenderState(D3DRS_DESTBLEND, D3DBLEND_INVSRCALPHA);
        d->SetSamplerState(0, D3DSAMP_ADDRESSU, D3DTADDRESS_CLAMP);
        d->SetSamplerState(0, D3DSAMP_ADDRESSV, D3DTADDRESS_CLAMP);
        d->SetRenderState(D3DRS_ZENABLE, FALSE);
    }
    if (DS_DocResManager* document = GetCurrentDocResManager()) document->OnResetDevice();
    DS_2D_Light::UpdateViewport(viewport);
    CreateRenderTargets();
}

void DS_FlameLight::UpdateCamera(float time)
{
    // The fire advances before the camera, and the shimmer clock after it.
    fire.Advance(time);
    DS_2D_Light::UpdateCamera(time);
    distortion.Advance(time);
}

void DS_FlameLight::DrawBackground(int arg)
{
    DS_2D_Light::DrawBackground(arg);
    // Without the fire's effect (neither the module nor the project has its source) there
    // are no flames; the document has said so once.
    if (fireFlag.value == 0 || !fire.effect) return;
    IDirect3DDevice9* d = GetRenderDevice();
    // Clip planes are switched off for the flame draw, and the saved setting is restored after it.
    DWORD clipping = 0;
    if (d) {
        d->GetRenderState(D3DRS_CLIPPLANEENABLE, &clipping);
        d->SetRenderState(D3DRS_CLIPPLANEENABLE, 0);
    }
    fire.SetCommonParameters(flameQuad.world);
    ID3DXEffect* e = fire.effect.Get();
    e->SetTechnique("AsEffect");
    DrawQuadWithEffect(flameQuad, &e);
    if (d) d->SetRenderState(D3DRS_CLIPPLANEENABLE, clipping);
}

void DS_FlameLight::DrawBorders(int arg)
{
    (void)arg;
    IDirect3DDevice9* d = GetRenderDevice();
    const RenderContext* context = GetThreadRenderContext();
    // The composed slide is taken only when the shimmer runs. Its quad is drawn with the context's
    // view and projection and its own world matrix.
    if (ShimmerOn()) {
        IDirect3DTexture9* composed = EndDraw(false);
        if (d && context) {
            d->SetTransform(D3DTS_VIEW, &context->view);
            d->SetTransform(D3DTS_PROJECTION, &context->projection);
            context->SetWorldTransform(distortion.quad.world);
        }
        distortion.Draw(composed);
    }
    // Culling off and blending on around the border quads, matching SetDefaultRenderStates.
    if (d) d->SetRenderState(D3DRS_CULLMODE, D3DCULL_NONE);
    if (context) context->DrawBorderQuads();
    if (d) d->SetRenderState(D3DRS_ALPHABLENDENABLE, TRUE);
}

bool DS_FlameLight::AddCoveredRect(CoveredRectList& rects) { return AddWholeCanvasRect(rects); }

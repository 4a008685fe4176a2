/*
 * Shows the composed slide through a glass ball and keeps the ball's scroll or swing going. Save
 * and Read walk the same field order; PushViewport and PopViewport keep a stack of offscreen flags
 * that the geometry code reads. Once per frame UpdateCamera relays out the viewport and advances
 * one rotation phase shared by every ball. DrawBorders then ends the composition and draws, back
 * to front, the frame quad, the refracted ball, the highlights, the masked frame ring, the stand
 * and the bars. Stage-1 texturing is switched on only while the ball draws and is reset before
 * DrawBorders returns.
 */
#include "background/lights/glass_ball_light.h"

#include <cmath>

#include "background/effects/fx_constructor.h"
#include "background/effects/link_frame.h"
#include "background/lights/light_covered_rect.h"
#include "framework/archive/archive.h"
#include "framework/params/param_io.h"
#include "player/render/render_context.h"
#include "player/render/render_device.h"
#include "player/render/texture_utils.h"
#include "player/render/vertex_formats.h"
#include "player/resources/doc_res_manager.h"
#include "player/resources/file_link_io.h"

namespace {

// Always lands in [0, 1), negative inputs included: -0.25 gives 0.75.
float Fraction(float x) { return x - std::floor(x); }

// Draws nothing if the strip's buffer was never made. It binds no texture, so the caller sets
// stages 0 and 1 first.
void DrawTwoUVStrip(IDirect3DDevice9* d, const SimpleMesh& quad)
{
    if (!quad.vertices.buffer) return;
    d->SetFVF(PositionTwoUVVertex::kFvf);
    d->SetStreamSource(0, quad.vertices.buffer.Get(), 0, sizeof(PositionTwoUVVertex));
    d->DrawPrimitive(D3DPT_TRIANGLESTRIP, 0, 2);
}

void DrawTexturedScreenQuad(IDirect3DDevice9* d, const TexturedQuadNode& quad)
{
    if (!quad.vertices.buffer) return;
    d->SetTexture(0, quad.texture.Get());
    d->SetFVF(TexturedScreenVertex::kFvf);
    d->SetStreamSource(0, quad.vertices.buffer.Get(), 0, sizeof(TexturedScreenVertex));
    d->DrawPrimitive(D3DPT_TRIANGLESTRIP, 0, 2);
}

// Texture 1 and whether stage 1 takes its colour: a stage left on without a texture would
// paint black.
void SetStageOneTexture(IDirect3DDevice9* d, IDirect3DTexture9* texture)
{
    d->SetTexture(1, texture);
    d->SetTextureStageState(1, D3DTSS_COLOROP, texture ? D3DTOP_SELECTARG1 : D3DTOP_DISABLE);
}

}  // namespace

// A function-local static: one phase, made on first call, that every instance reads and advances.
GlassBallPhase& DS_GlassBallLight::SharedPhase()
{
    static GlassBallPhase shared;
    return shared;
}

DS_GlassBallLight::DS_GlassBallLight()
    : highlightAImage(DS_FX_Constructor::kModule, 58), highlightBImage(DS_FX_Constructor::kModule, 59),
      standImage(DS_FX_Constructor::kModule, 184), backgroundImage(DS_FX_Constructor::kModule, 5)
{
    InitSlider(spin, 0.03f, 0.0f, 33u);
    // Stays the identity until SetBallTransforms first writes it.
    D3DXMatrixIdentity(&textureMatrix);
}

DS_GlassBallLight::~DS_GlassBallLight()
{
    // The vertex buffers are released by hand here. The textures are ComPtr members and go with
    // the object.
    ballQuad.vertices.Release();
    standQuad.vertices.Release();
    for (QuadNode& bar : bars) bar.Release();
    frameQuad.Release();
    for (TexturedQuadNode& quad : scrollQuads) quad.Release();
}

// The order must match Read: the four links, spin, the ball's params, the two colours, then the
// base's body. layerMode is not written.
bool DS_GlassBallLight::Save(DS_IOF_Archive& ar)
{
    ar.WriteClassHeader(u"DS_GlassBallLight", kVersion);
    for (const DS_ImageFileLink* link : {&highlightAImage, &highlightBImage, &standImage, &backgroundImage})
        WriteImageLink(ar, *link);
    WriteParam(ar, spin);
    WriteParam(ar, position);
    WriteParam(ar, size);
    WriteParam(ar, zoom);
    WriteParam(ar, highlightA);
    WriteParam(ar, highlightB);
    WriteParam(ar, stand);
    WriteParam(ar, backgroundMode);
    WriteParam(ar, rotationMode);
    ar.WriteDword(topColour.value);
    ar.WriteDword(bottomColour.value);
    // The base's part is written after everything above, and Read reads it last in the same way.
    return WriteBody(ar);
}

bool DS_GlassBallLight::Read(DS_IOF_Archive& ar, std::uint32_t version)
{
    // Reads in the exact order that Save writes.
    for (DS_ImageFileLink* link : {&highlightAImage, &highlightBImage, &standImage, &backgroundImage})
        ReadImageFileLink(ar, *link);
    ReadParam(ar, spin);
    ReadParamDirect(ar, position);
    ReadParamDirect(ar, size);
    ReadParamDirect(ar, zoom);
    ReadParamDirect(ar, highlightA);
    ReadParamDirect(ar, highlightB);
    ReadParamDirect(ar, stand);
    ReadParamDirect(ar, backgroundMode);
    ReadParamDirect(ar, rotationMode);
    topColour.value = ar.ReadDword();
    bottomColour.value = ar.ReadDword();
    // Example: a version-1 spin of 90 becomes 180 / 3 + 33 = 93. The 64-bit product keeps 2 v from
    // wrapping for large values.
    if (version == 1) spin.Set(std::uint32_t(std::uint64_t(spin.value) * 2 / 3 + 33), nullptr);
    // The base's body is preceded by a class header of its own, read here to get its version.
    return DS_2D_Light::Read(ar, ar.ReadClassHeader());
}

void DS_GlassBallLight::PushViewport(UINT width, UINT height, int mode)
{
    // Nested pushes restore their flags in reverse order. While any push is open, the ball
    // measures against the viewport and not the back buffer.
    offscreenStack.push_back(offscreen);
    offscreen = 1;
    DS_2D_Light::PushViewport(width, height, mode);
}

void DS_GlassBallLight::PopViewport()
{
    // A pop with nothing pushed leaves the current flag as it is.
    if (!offscreenStack.empty()) {
        offscreen = offscreenStack.back();
        offscreenStack.pop_back();
    }
    DS_2D_Light::PopViewport();
}

void DS_GlassBallLight::SetFitMode(int mode)
{
    // A requested mode counts only with a background picture. With the colour ramp, the mode is 2
    // and no bars show.
    barMode = backgroundMode.value == 1 ? mode : 2;
    UpdateViewport(viewport);
}

void DS_GlassBallLight::SetDefaultRenderStates()
{
    DS_2D_Light::SetDefaultRenderStates();
    IDirect3DDevice9* d = GetRenderDevice();
    if (!d) return;
    // Wrapping on stage 1 lets the scroll and swing offsets go past 1 and repeat the picture.
    d->SetSamplerState(1, D3DSAMP_ADDRESSU, D3DTADDRESS_WRAP);
    d->SetSamplerState(1, D3DSAMP_ADDRESSV, D3DTADDRESS_WRAP);
    d->SetSamplerState(1, D3DSAMP_MINFILTER, D3DTEXF_LINEAR);
    d->SetSamplerState(1, D3DSAMP_MAGFILTER, D3DTEXF_LINEAR);
    d->SetSamplerState(0, D3DSAMP_MINFILTER, D3DTEXF_LINEAR);
    d->SetSamplerState(0, D3DSAMP_MAGFILTER, D3DTEXF_LINEAR);
    d->SetSamplerState(0, D3DSAMP_MIPFILTER, D3DTEXF_LINEAR);
    // These bump matrix entries scale how far the bump map's u and v slopes move stage 1's
    // coordinates, with no cross terms.
    d->SetTextureStageState(0, D3DTSS_BUMPENVMAT00, FloatBits(0.2f));
    d->SetTextureStageState(0, D3DTSS_BUMPENVMAT01, FloatBits(0.0f));
    d->SetTextureStageState(0, D3DTSS_BUMPENVMAT10, FloatBits(0.0f));
    d->SetTextureStageState(0, D3DTSS_BUMPENVMAT11, FloatBits(0.25f));
    d->SetTextureStageState(0, D3DTSS_BUMPENVLSCALE, FloatBits(1.0f));
    d->SetTextureStageState(0, D3DTSS_BUMPENVLOFFSET, FloatBits(0.0f));
    d->SetTextureStageState(0, D3DTSS_COLORARG1, D3DTA_TEXTURE);
    d->SetTextureStageState(1, D3DTSS_COLORARG1, D3DTA_TEXTURE);
    d->SetTextureStageState(1, D3DTSS_COLORARG2, D3DTA_CURRENT);
    d->SetTextureStageState(1, D3DTSS_ALPHAOP, D3DTOP_DISABLE);
    // Stage 1 takes its colour only while the ball binds a texture to it: the slide's own
    // objects draw with one stage.
    d->SetTextureStageState(1, D3DTSS_COLOROP, D3DTOP_DISABLE);
}

void DS_GlassBallLight::ReleaseDeviceObjects()
{
    DS_2D_Light::ReleaseDeviceObjects();
    // The scroll quads only share the chain's target from DrawBorders, so the reference is dropped
    // with the device objects.
    for (TexturedQuadNode& quad : scrollQuads) quad.texture.Reset();
}

void DS_GlassBallLight::UpdateCamera(float time)
{
    DS_2D_Light::UpdateCamera(time);
    // Relaid out every frame, so the fit follows the render camera's current zoom and offset.
    UpdateViewport(viewport);
    if (rotationMode.value == 0) {
        swing = 0.0f;
        return;
    }
    GlassBallPhase& shared = SharedPhase();
    // The first ball to update starts the clock at this time, so the phase does not jump by the
    // whole elapsed time.
    if (!shared.started) {
        shared.previousTime = time;
        shared.started = true;
    }
    // Advances by elapsed time × spin × 1/16. Because the phase is shared, the next ball starts
    // from here.
    shared.phase += (time - shared.previousTime) * spin.result * 0.0625f;
    if (rotationMode.value == 1 || rotationMode.value == 2) {
        swing = 0.0f;
        // The picture twice side by side, wrapping round the ball.
        const float f = Fraction(shared.phase * (rotationMode.value == 1 ? -0.5f : 0.5f));
        const float w = float(chain.Width()), h = float(chain.Height());
        const float lefts[2] = {w * f, w * (f - 1.0f)};
        for (int i = 0; i < 2; ++i) {
            QuadGeometry q;
            q.corners[0] = {lefts[i], h, 1.0f, 0.0f, 1.0f};
            q.corners[1] = {lefts[i], 0.0f, 1.0f, 0.0f, 0.0f};
            q.corners[2] = {lefts[i] + w, h, 1.0f, 1.0f, 1.0f};
            q.corners[3] = {lefts[i] + w, 0.0f, 1.0f, 1.0f, 0.0f};
            if (scrollQuads[i].vertices.Lock<TexturedScreenVertex>(4)) {
                scrollQuads[i].WriteVertices(q);
                scrollQuads[i].vertices.Unlock();
            }
        }
    } else if (rotationMode.value == 3) {
        // A triangle wave between -1 and 1.
        swing = std::fabs(2.0f * Fraction(shared.phase * 0.5f) - 1.0f) * 2.0f - 1.0f;
    }
    shared.previousTime = time;
}

void DS_GlassBallLight::DrawBorders(int arg)
{
    (void)arg;
    IDirect3DDevice9* d = GetRenderDevice();
    // When layerMode is set, only the border quads draw. The ball and its frame are skipped and
    // the composition is not ended here.
    if (layerMode.value != 0) {
        if (const RenderContext* context = GetThreadRenderContext()) context->DrawBorderQuads();
        return;
    }
    // With no device, the composition is still ended so the target stack stays balanced.
    if (!d) {
        EndDraw(false);
        return;
    }
    d->SetRenderState(D3DRS_ALPHABLENDENABLE, FALSE);
    d->SetTextureStageState(0, D3DTSS_COLOROP, D3DTOP_SELECTARG1);
    if (rotationMode.value == 1 || rotationMode.value == 2) {
        // The target composed so far is bound to both scroll quads, which draw it twice, shifted
        // as UpdateCamera placed them.
        IDirect3DTexture9* so_far = NextTarget(true);
        for (TexturedQuadNode& quad : scrollQuads) {
            quad.texture = ComPtr<IDirect3DTexture9>::Share(so_far);
            DrawTexturedScreenQuad(d, quad);
        }
    }
    // The frame quad draws first, so the ball, the ring and the stand all lie over it.
    const ComPtr<IDirect3DTexture9> picture = ComPtr<IDirect3DTexture9>::Share(EndDraw(false));
    DrawTexturedScreenQuad(d, frameQuad);

    // The ball: the picture refracted by the bump map.
    SetBallTransforms(true);
    d->SetTexture(0, bumpMap.Get());
    SetStageOneTexture(d, picture.Get());
    // Stage 0's slopes displace the picture's camera-space coordinates on stage 1. This is what
    // bends the picture across the ball.
    d->SetTextureStageState(0, D3DTSS_COLOROP, D3DTOP_BUMPENVMAP);
    d->SetTextureStageState(0, D3DTSS_COLORARG2, D3DTA_CURRENT);
    d->SetTextureStageState(0, D3DTSS_ALPHAOP, D3DTOP_DISABLE);
    DrawTwoUVStrip(d, ballQuad);

    // The same strip, redrawn with the frame's transforms. The swing and recentring offsets are
    // zero here, so the highlights stay fixed on the ball.
    SetBallTransforms(false);
    d->SetRenderState(D3DRS_ALPHABLENDENABLE, TRUE);
    d->SetRenderState(D3DRS_SRCBLEND, D3DBLEND_SRCALPHA);
    d->SetRenderState(D3DRS_DESTBLEND, D3DBLEND_INVSRCALPHA);
    d->SetTextureStageState(0, D3DTSS_COLOROP, D3DTOP_MODULATE);
    d->SetTextureStageState(0, D3DTSS_ALPHAARG1, D3DTA_TEXTURE);
    d->SetTextureStageState(0, D3DTSS_ALPHAOP, D3DTOP_SELECTARG1);
    SetStageOneTexture(d, nullptr);
    for (const auto& [on, texture] : {std::pair{highlightA.value, highlightATexture.Get()},
                                      std::pair{highlightB.value, highlightBTexture.Get()}}) {
        // A highlight or stand whose picture did not resolve draws nothing.
        if (!on || !texture) continue;
        d->SetTexture(0, texture);
        DrawTwoUVStrip(d, ballQuad);
    }

    // The frame: where the mask is opaque, outside the ball's circle, the background shows.
    if (circleMask) {
        d->SetTexture(0, circleMask.Get());
        SetStageOneTexture(d, frameQuad.texture.Get());
        const D3DSURFACE_DESC back = GetBackBufferDesc();
        const float w = offscreen ? viewportWidth : float(back.Width);
        const float h = offscreen ? viewportHeight : float(back.Height);
        // The texture matrix left by SetBallTransforms(false) is undone by the background's zoom
        // and offset, so the ring lines up with the frame quad as it is laid out.
        textureMatrix._11 /= kx;
        textureMatrix._22 /= ky;
        textureMatrix._41 = (textureMatrix._41 - DivOrZero(DivOrZero(ox, w), sx)) / kx;
        textureMatrix._42 = (textureMatrix._42 - DivOrZero(DivOrZero(oy, h), sy)) / ky;
        d->SetTransform(D3DTS_TEXTURE1, &textureMatrix);
        // Stage 0 supplies the mask's alpha, 0 inside radius 508, while stage 1 supplies the
        // frame's colour. Only the ring outside the ball covers the ball's square.
        DrawTwoUVStrip(d, ballQuad);
    }

    SetStageOneTexture(d, nullptr);
    if (stand.value && standTexture) {
        d->SetTexture(0, standTexture.Get());
        DrawTwoUVStrip(d, standQuad);
    }
    d->SetTexture(0, nullptr);
    if (backgroundMode.value == 1 && barMode == 1)
        for (QuadNode& bar : bars) DrawScreenColorQuad(&bar);
    // Stage 1 goes back to plain vertex coordinates with no transform, so the slide's drawing that
    // follows is unaffected.
    d->SetTextureStageState(1, D3DTSS_TEXTURETRANSFORMFLAGS, D3DTTFF_DISABLE);
    d->SetTextureStageState(1, D3DTSS_TEXCOORDINDEX, 1);
}

// The ball and its frame cover the whole canvas.
bool DS_GlassBallLight::AddCoveredRect(CoveredRectList& rects) { return AddWholeCanvasRect(rects); }

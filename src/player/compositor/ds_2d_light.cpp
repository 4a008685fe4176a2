/*
 * Implements the root layer's lifetime, persistence, device objects, background picture and
 * camera/viewport bookkeeping. The constructor registers a watch on the background link, so a new
 * picture reloads the quad, resizes the camera frame and refits the viewport. Device objects
 * follow a fixed order: InitDeviceObjects fills the quad and loads the picture,
 * SetDefaultRenderStates sets fixed states and then builds the render-target chain, and
 * ReleaseDeviceObjects drops the chain, the background input and the stacks. UpdateViewport feeds
 * the camera and then writes the fitted quad, the scales and the picture size into the current
 * document canvas.
 */
#include "player/compositor/ds_2d_light.h"

#include <cassert>
#include <memory>

#include "framework/archive/archive.h"
#include "player/render/render_context.h"
#include "player/render/render_device.h"
#include "player/render/render_target_multiplier.h"
#include "player/render/texture_utils.h"
#include "player/render/vertex_formats.h"
#include "player/resources/doc_canvas.h"
#include "player/resources/doc_res_manager.h"
#include "player/resources/file_link_io.h"

// Tries the largest scale first and steps down by one, so the first success is the largest size
// that works. Example: multiplier 3 on a 1280x720 back buffer tries 3840x2160, then 2560x1440,
// then 1280x720; if only the last is accepted, the answer is 1. A multiplier of 0 skips the loop
// and answers 0.
UINT CreateAtLargestMultiple(UINT multiplier, UINT width, UINT height, const std::function<bool(UINT, UINT)>& create)
{
    for (UINT k = multiplier; k >= 1; --k)
        if (create(k * width, k * height)) return k;
    return 0;
}

DS_2D_Light::DS_2D_Light()
{
    // The set must know its owner before it takes the watch.
    controls.SetOwner(this);
    // The link is given only the raw pointer, while the control set owns the watch for the
    // object's lifetime.
    auto watch = std::make_unique<SmartCalbackCtrl<DS_2D_Light>>(&DS_2D_Light::OnBackgroundLinkChanged, this,
                                                                  &backgroundLink);
    backgroundLink.AddControl(watch.get());
    controls.Add(std::move(watch));
}

// backgroundInput holds a counted reference, so it is released and then nulled; the chain and the
// quad give up their device objects here too.
DS_2D_Light::~DS_2D_Light()
{
    viewportStack.clear();
    modeStack.clear();
    ownTargetStack.clear();
    chain.Release();
    if (backgroundInput) backgroundInput->Release();
    backgroundInput = nullptr;
    backgroundQuad.Release();
}

bool DS_2D_Light::Save(DS_IOF_Archive& ar) { return WriteBody(ar); }

// Written in the order Read expects for version 3: class header with kVersion, picture path, id as
// 64 bits, then the camera.
bool DS_2D_Light::WriteBody(DS_IOF_Archive& ar)
{
    ar.WriteClassHeader(u"DS_2D_Light", kVersion);
    // The picture's bytes travel with the project.
    if (DS_DocResManager* document = GetCurrentDocResManager()) document->AddImageLinkToSaveTables(backgroundLink);
    ar.WriteWString(backgroundLink.path);
    ar.WriteUInt64(static_cast<std::uint64_t>(backgroundLink.id));
    camera.Save(ar);
    return true;
}

// Each block is gated by the version that introduced it, so older archives keep the defaults. The
// camera is read into a temporary and copied over, so the live camera object stays the same one.
bool DS_2D_Light::Read(DS_IOF_Archive& ar, std::uint32_t version)
{
    if (version >= 2) ReadImageFileLink(ar, backgroundLink);
    if (version >= 3) {
        (void)ar.ReadWString();  // the camera's class name
        const std::uint32_t cameraVersion = ar.ReadDword();
        DSM_Camera stored;
        stored.Read(ar, cameraVersion);
        camera.CopyFrom(stored);
    }
    return true;
}

// Only u and v are written; positions stay as the buffer holds them. If the lock fails, the
// coordinates are skipped but the picture is still loaded.
void DS_2D_Light::InitDeviceObjects()
{
    backgroundQuad.CreateVertexBuffer();
    if (PositionUVVertex* v = backgroundQuad.vertices.Lock<PositionUVVertex>(4)) {
        // The four vertices get (u,v) = (0,1), (0,0), (1,1), (1,0) in order.
        const float u[4] = {0.0f, 0.0f, 1.0f, 1.0f};
        const float w[4] = {1.0f, 0.0f, 1.0f, 0.0f};
        for (int i = 0; i < 4; ++i) {
            v[i].u = u[i];
            v[i].v = w[i];
        }
        backgroundQuad.vertices.Unlock();
    }
    backgroundQuad.LoadImage(backgroundLink);
    // The render context sizes the bands when it fits the canvas.
    if (RenderContext* context = GetThreadRenderContext())
        for (QuadNode& band : context->borderQuads) band.BuildColoredQuad(RectF{0.0f, 0.0f, 0.0f, 0.0f}, 0xFF000000);
}

// Depth and lighting are off. Stage 0 outputs the texture alone and stage 1 is disabled. Sampling
// mirrors at the edges, and blending uses source alpha over inverse source alpha.
void DS_2D_Light::SetDefaultRenderStates()
{
    if (IDirect3DDevice9* d = GetRenderDevice()) {
        d->SetRenderState(D3DRS_ZENABLE, FALSE);
        d->SetRenderState(D3DRS_ZWRITEENABLE, FALSE);
        d->SetRenderState(D3DRS_LIGHTING, FALSE);
        d->SetSamplerState(0, D3DSAMP_MINFILTER, D3DTEXF_LINEAR);
        d->SetSamplerState(0, D3DSAMP_MAGFILTER, D3DTEXF_LINEAR);
        d->SetSamplerState(0, D3DSAMP_ADDRESSU, D3DTADDRESS_MIRROR);
        d->SetSamplerState(0, D3DSAMP_ADDRESSV, D3DTADDRESS_MIRROR);
        d->SetTextureStageState(1, D3DTSS_TEXCOORDINDEX, 1);
        d->SetTextureStageState(0, D3DTSS_TEXCOORDINDEX, 0);
        d->SetTextureStageState(0, D3DTSS_COLORARG1, D3DTA_TEXTURE);
        d->SetTextureStageState(0, D3DTSS_COLORARG2, D3DTA_DIFFUSE);
        d->SetTextureStageState(1, D3DTSS_COLORARG1, D3DTA_TEXTURE);
        d->SetTextureStageState(0, D3DTSS_COLOROP, D3DTOP_SELECTARG1);
        d->SetTextureStageState(1, D3DTSS_COLOROP, D3DTOP_DISABLE);
        d->SetRenderState(D3DRS_SRCBLEND, D3DBLEND_SRCALPHA);
        d->SetRenderState(D3DRS_DESTBLEND, D3DBLEND_INVSRCALPHA);
    }
    // Document resources are reset before the chain is created, so the chain comes after them.
    if (DS_DocResManager* document = GetCurrentDocResManager()) document->OnResetDevice();
    CreateRenderTargets();
}

// The chain is sized to the back buffer times the largest multiplier the device accepts.
void DS_2D_Light::CreateRenderTargets()
{
    const D3DSURFACE_DESC back = GetBackBufferDesc();
    const UINT made = CreateAtLargestMultiple(RenderTargetMultiplier(GetRenderDevice()), back.Width, back.Height,
                                              [this](UINT w, UINT h) { return chain.Create(w, h); });
    // A size refused half-way leaves some textures: the layers then draw into nothing.
    if (made == 0) chain.Release();
}

// Passing null to SetBackgroundInput releases the held input. The stacks are emptied so no pushed
// viewport outlives the device.
void DS_2D_Light::ReleaseDeviceObjects()
{
    chain.Release();
    SetBackgroundInput(nullptr);
    viewportStack.clear();
    modeStack.clear();
    ownTargetStack.clear();
}

void DS_2D_Light::DrawBorders(int arg)
{
    (void)arg;
    if (const RenderContext* context = GetThreadRenderContext()) context->DrawBorderQuads();
}

// The assert fires only in debug builds and requires every layer switch owed this frame to have
// been made.
void DS_2D_Light::FinishFrame(int arg)
{
    DrawBorders(arg);
    assert(layersOwed_ == 0 && "the frame's composition ended in the back buffer");
}

void DS_2D_Light::DrawBackground(int arg)
{
    (void)arg;
    // The picture itself never moves with the camera's parallax.
    if (RenderContext* context = GetThreadRenderContext()) D3DXMatrixIdentity(&context->parallaxMatrix);
    // Black first, so any area the picture leaves uncovered shows black.
    ClearTargetColour(GetRenderDevice(), 0xFF000000);
    DrawCanvasPicture(backgroundQuad.texture.Get());
}

// Returns without drawing when the device, context, texture or quad buffer is missing. The world
// comes from the background quad's own matrix.
void DS_2D_Light::DrawCanvasPicture(IDirect3DTexture9* texture)
{
    IDirect3DDevice9* d = GetRenderDevice();
    const RenderContext* context = GetThreadRenderContext();
    if (!d || !context || !texture || !backgroundQuad.vertices.buffer) return;
    d->SetTransform(D3DTS_VIEW, &context->view);
    // Pixel centres lie on integer target coordinates: half a pixel up and left puts each
    // pixel on its texel's centre, so a picture drawn 1:1 stays sharp under LINEAR filtering.
    D3DXMATRIX halfPixel, projection;
    D3DXMatrixTranslation(&halfPixel, -0.5f, -0.5f, 0.0f);
    D3DXMatrixMultiply(&projection, &halfPixel, &context->projection);
    d->SetTransform(D3DTS_PROJECTION, &projection);
    context->SetWorldTransform(backgroundQuad.world);
    d->SetTexture(0, texture);
    d->SetFVF(PositionUVVertex::kFvf);
    d->SetStreamSource(0, backgroundQuad.vertices.buffer.Get(), 0, sizeof(PositionUVVertex));
    d->DrawPrimitive(backgroundQuad.primitiveType, 0, backgroundQuad.primitiveCount);
    // Restoring the context's projection keeps later draws in the frame free of the half-pixel
    // shift.
    d->SetTransform(D3DTS_PROJECTION, &context->projection);
}

// Called through the watch from the constructor. Refitting with the current viewport updates the
// canvas for the new picture size.
void DS_2D_Light::OnBackgroundLinkChanged()
{
    backgroundQuad.LoadImage(backgroundLink);
    camera.SetFrameSize(GetPictureWidth(), GetPictureHeight());
    UpdateViewport(viewport);
}

// The previous content of out is released before it is overwritten, so the same variable can be
// passed again. Without a picture, out ends null.
IDirect3DTexture9*& DS_2D_Light::GetPictureTexture(IDirect3DTexture9*& out)
{
    if (out) out->Release();
    out = backgroundQuad.pictureRef.texture.Get();
    if (out) out->AddRef();
    return out;
}

int DS_2D_Light::CurrentFitMode() const
{
    const RenderContext* context = GetThreadRenderContext();
    return context ? context->fitMode : fitMode;
}

void DS_2D_Light::SetBackgroundInput(IDirect3DTexture9* texture)
{
    // AddRef before Release keeps the texture alive when it is the one already held.
    if (texture) texture->AddRef();
    if (backgroundInput) backgroundInput->Release();
    backgroundInput = texture;
}

IDirect3DTexture9*& DS_2D_Light::GetBackgroundInput() { return backgroundInput; }
LightBackgroundQuad& DS_2D_Light::GetBackgroundQuad() { return backgroundQuad; }
UINT DS_2D_Light::GetPictureWidth() { return backgroundQuad.pictureRef.width; }
UINT DS_2D_Light::GetPictureHeight() { return backgroundQuad.pictureRef.height; }

bool DS_2D_Light::AddCoveredRect(CoveredRectList& rects)
{
    (void)rects;
    // No covered rectangle is reported; rects is left untouched.
    return false;
}

// ---- camera and viewport

void DS_2D_Light::UpdateCamera(float time) { camera.Update(time); }

// Playing means the play parameter is exactly 1.
bool DS_2D_Light::IsCameraPlaying() { return camera.play.value == 1; }

bool DS_2D_Light::RestartCamera(bool play)
{
    const bool wasPlaying = camera.Restart(play);
    // The camera is refitted with the own-target flag false, whatever ownTarget holds.
    camera.UpdateViewport(viewport, backgroundQuad.pictureRef, CurrentFitMode(), false);
    return wasPlaying;
}

void DS_2D_Light::SetFitMode(int mode)
{
    fitMode = mode;
    camera.UpdateViewport(viewport, backgroundQuad.pictureRef, mode, false);
    // The qualified call reaches this class's UpdateViewport, even in a derived light that
    // overrides it.
    DS_2D_Light::UpdateViewport(viewport);
}

void DS_2D_Light::UpdateViewport(const QuadGeometry& rect)
{
    // While drawing into its own target, the stored viewport is kept and rect only sizes the
    // canvas.
    if (!ownTarget) viewport = rect;
    const TextureRef& picture = backgroundQuad.pictureRef;
    camera.UpdateViewport(viewport, picture, CurrentFitMode(), ownTarget);
    // Width comes from corners 3 and 0, height from corners 2 and 1. Example: a 1920x1080 back
    // buffer with a 960x540 rect gives scales of 2.0 and 2.0.
    const int vw = static_cast<int>(rect.corners[3].x - rect.corners[0].x);
    const int vh = static_cast<int>(rect.corners[2].y - rect.corners[1].y);
    QuadGeometry fitted;
    fitted.FitImage(picture, vw, vh);
    fitted.ScaleToBackBuffer(vw, vh);
    const D3DSURFACE_DESC back = GetBackBufferDesc();
    DocCanvas& canvas = GetCurrentDocCanvas();
    // An empty viewport has no scale: zero rather than infinity in the canvas.
    canvas.scaleX = vw > 0 ? float(back.Width) / float(vw) : 0.0f;
    canvas.scaleY = vh > 0 ? float(back.Height) / float(vh) : 0.0f;
    canvas.quad = fitted;
    canvas.width = static_cast<std::int32_t>(picture.width);
    canvas.height = static_cast<std::int32_t>(picture.height);
}

/*
 * Builds and draws the lake light. ComputeLakeLayout turns the picture size, horizon fraction and
 * haze height into the plane's two triangles and the tint and haze rectangles, and Layout writes
 * them into the vertex buffers. InitDeviceObjects creates those buffers, builds the bump texture
 * (except on its first call), copies the picture into the reflection and lays everything out.
 * UpdateCamera turns the wobble matrix each frame, and DrawBackground binds the bump and
 * reflection stages through BindLakeStages before drawing the plane, tint and haze. The bump
 * texture is shared with the document under BumpKey: Save files it there, and InitDeviceObjects
 * prefers the document's copy.
 */
#include "background/lights/fake_lake.h"

#include "background/lights/light_covered_rect.h"

#include <algorithm>
#include <cmath>

#include "background/effects/fx_constructor.h"
#include "framework/archive/archive.h"
#include "framework/params/param_io.h"
#include "platform/d3dx9/textures/d3dx9_textures.h"
#include "platform/win32/guid.h"
#include "player/compositor/draw_world_color_quad.h"
#include "player/render/render_context.h"
#include "player/render/render_device.h"
#include "player/render/texture_utils.h"
#include "player/render/textured_quad_node.h"
#include "player/render/vertex_formats.h"
#include "player/resources/doc_res_manager.h"

namespace {

// A COLORREF (red in the low byte) as the RGB of a vertex colour, alpha 0.
D3DCOLOR VertexRgb(COLORREF c) { return ((c & 0xFFu) << 16) | (c & 0xFF00u) | ((c >> 16) & 0xFFu); }

}  // namespace

LakeLayout ComputeLakeLayout(float w, float h, float b, std::uint32_t g)
{
    LakeLayout l{};
    const float y0 = h * (1.0f - b);
    l.horizonY = y0;
    // The band between 1 - 2b and 1 - b of the picture's height, upside down: the horizon
    // row meets itself.
    const float horizonRow[4] = {0.0f, y0, 0.0f, 1.0f - b};
    const float bottomLeft[4] = {0.0f, h, 0.0f, 1.0f - 2.0f * b};
    const float bottomRight[4] = {w, h, 1.0f, 1.0f - 2.0f * b};
    const float horizonRight[4] = {w, y0, 1.0f, 1.0f - b};
    // Horizon-left and bottom-right are shared by both triangles. Layout writes this order to the
    // six vertices of a D3DPT_TRIANGLELIST, and the bump coordinates in InitDeviceObjects follow
    // the same order.
    const float* order[6] = {horizonRow, bottomLeft, bottomRight, horizonRow, bottomRight, horizonRight};
    for (int i = 0; i < 6; ++i) std::copy(order[i], order[i] + 4, l.plane[i]);
    // The lake's height, equal to h * b.
    const float lh = h - y0;
    l.tint = RectF{0.0f, y0, w, lh};
    // g picture pixels however high the lake is; a lake of no height (or no picture) would
    // divide 0 by 0, and keeps the g pixels.
    const float k = b == 0.0f || h == 0.0f ? float(g) : std::trunc(lh / h * float(g) / b);
    l.haze = RectF{0.0f, y0, std::trunc(w), -k};
    return l;
}

// bumpGuid gets a new GUID here, so a new light files its bump texture in the document under a key
// of its own.
FakeLake2D::FakeLake2D()
{
    InitSlider(speed, 0.02f, 0.0f, 50u);
    InitSlider(bumpTiling, 0.01f, 0.0f, 100u);
    InitSlider(horizon, -0.005f, 0.5f, 25u);
    InitSlider(bumpFade, 0.01f, 0.0f, 100u);
    InitSlider(tint, 0.008f, 0.0f, 31u);
    InitSlider(tintFade, 0.01f, 0.0f, 58u);
    CoCreateGuid(&bumpGuid);
}

FakeLake2D::~FakeLake2D()
{
    // Drops every device resource the light holds: the bump texture, the plane's vertex buffer,
    // both quads and the reflection.
    bumpTexture.Reset();
    plane.vertices.Release();
    tintQuad.Release();
    hazeQuad.Release();
    reflection.texture.Reset();
}

bool FakeLake2D::Save(DS_IOF_Archive& ar)
{
    // A light never set up has no texture of its own and leaves the document's alone.
    if (DS_DocResManager* document = GetCurrentDocResManager(); document && bumpTexture)
        document->Tables().guidTextures[BumpKey()] = bumpTexture;
    // Read for version 2 expects exactly this order: six sliders, three direct params, the colour,
    // then the bump key's GUID, name and flag. WriteBody then appends the base light's data.
    ar.WriteClassHeader(u"FakeLake2D", kVersion);
    WriteParam(ar, bumpTiling);
    WriteParam(ar, speed);
    WriteParam(ar, horizon);
    WriteParam(ar, bumpFade);
    WriteParam(ar, tint);
    WriteParam(ar, tintFade);
    WriteParam(ar, bumpAmplitude);
    WriteParam(ar, hazeHeight);
    WriteParam(ar, reflectionSize);
    ar.WriteDword(colour.value);
    ar.WriteGuid(bumpGuid);
    ar.WriteWString(bumpName);
    ar.WriteBool(bumpFlag);
    return WriteBody(ar);
}

bool FakeLake2D::Read(DS_IOF_Archive& ar, std::uint32_t version)
{
    // Version 1 files carry none of these values, so the sliders, params and colour keep their
    // constructor values.
    if (version > 1) {
        ReadParam(ar, bumpTiling);
        ReadParam(ar, speed);
        ReadParam(ar, horizon);
        ReadParam(ar, bumpFade);
        ReadParam(ar, tint);
        ReadParam(ar, tintFade);
        ReadParamDirect(ar, bumpAmplitude);
        ReadParamDirect(ar, hazeHeight);
        ReadParamDirect(ar, reflectionSize);
        colour.value = ar.ReadDword();
    }
    ar.ReadGuid(bumpGuid);
    ar.ReadWString(bumpName);
    ar.ReadBool(bumpFlag);
    // The base light's own header and body follow the lake's fields, matching WriteBody in Save.
    return DS_2D_Light::Read(ar, ar.ReadClassHeader());
}

// A stored 7 gives 4 (a 2048-texel reflection); a negative value gives 0.
int FakeLake2D::ReflectionShift() const { return std::clamp(reflectionSize.value, 0, kLargestReflectionShift); }

void FakeLake2D::CopyReflection()
{
    // Must run again whenever the picture changes, otherwise the water keeps mirroring the old
    // picture.
    StoreMipmappedTextureCopy(reflection, backgroundQuad.pictureRef, ReflectionShift());
}

void FakeLake2D::InitDeviceObjects()
{
    DS_2D_Light::InitDeviceObjects();
    // Six vertices drawn as a list of two triangles.
    plane.CreateVertexBuffer(6);
    plane.primitiveType = D3DPT_TRIANGLELIST;
    plane.primitiveCount = 2;
    const D3DCOLOR rgb = VertexRgb(colour.value);
    // Built with an empty rectangle; Layout gives both quads their real rectangles once the
    // picture size is known.
    tintQuad.BuildColoredQuad(RectF{0.0f, 0.0f, 0.0f, 0.0f}, rgb);
    hazeQuad.BuildColoredQuad(RectF{0.0f, 0.0f, 0.0f, 0.0f}, rgb);
    // The tint fades towards the horizon, and the haze from the horizon upwards.
    const float bottom = tint.result, atHorizon = (1.0f - tintFade.result) * tint.result;
    tintQuad.SetColoredCornerAlphas(bottom, bottom, atHorizon, atHorizon);
    hazeQuad.SetColoredCornerAlphas(0.0f, 0.0f, atHorizon, atHorizon);
    // firstInit is 1 only during the first call. That call skips the rebuild and relies on the
    // document's kept texture. With none kept, bumpTexture stays empty and BindLakeStages draws
    // the reflection unperturbed.
    if (!firstInit) BuildBumpTexture();
    backgroundQuad.LoadImage(backgroundLink);
    // The frame size is set before Layout, which reads the picture's width and height.
    camera.SetFrameSize(GetPictureWidth(), GetPictureHeight());
    DS_2D_Light::UpdateViewport(viewport);
    DS_2D_Light::UpdateViewport(viewport);
    Layout();
    // Layout filled the positions and the reflection coordinates. This lock fills only the bump
    // coordinates u0/v0, in ComputeLakeLayout's vertex order: horizon-left, bottom-left,
    // bottom-right, horizon-left, bottom-right, horizon-right.
    if (PositionTwoUVVertex* v = plane.vertices.Lock<PositionTwoUVVertex>(6)) {
        // The bump map repeats A times down and across the lake, from its horizon row.
        const float a = bumpTiling.result;
        const float uv[6][2] = {{0.01f, 0.01f}, {0.01f, a}, {a, a}, {0.01f, 0.01f}, {a, a}, {a, 0.01f}};
        for (int i = 0; i < 6; ++i) {
            v[i].u0 = uv[i][0];
            v[i].v0 = uv[i][1];
        }
        plane.vertices.Unlock();
    }
    tintQuad.SetColoredQuadRGB(rgb);
    hazeQuad.SetColoredQuadRGB(rgb);
    // Runs after LoadImage, so the reflection copies the picture just loaded.
    CopyReflection();
    // The texture kept with the project; a rebuilt one stays when the project keeps none.
    if (DS_DocResManager* document = GetCurrentDocResManager())
        if (const ComPtr<IDirect3DTexture9>& kept = document->GetTextureByGuid(BumpKey())) bumpTexture = kept;
    // Cleared so that later calls, such as after a device reset, rebuild the bump texture.
    firstInit = 0;
}

// Called from InitDeviceObjects and OnBackgroundLinkChanged. It rewrites positions and reflection
// coordinates from the current picture size and horizon, and leaves alone any quad whose buffer
// does not exist yet.
void FakeLake2D::Layout()
{
    const LakeLayout l = ComputeLakeLayout(float(GetPictureWidth()), float(GetPictureHeight()), horizon.result,
                                           hazeHeight.value);
    if (PositionTwoUVVertex* v = plane.vertices.Lock<PositionTwoUVVertex>(6)) {
        for (int i = 0; i < 6; ++i) {
            v[i].x = l.plane[i][0];
            v[i].y = l.plane[i][1];
            // The plane lies flat at z 0 in picture coordinates, y growing downwards.
            v[i].z = 0.0f;
            v[i].u1 = l.plane[i][2];
            v[i].v1 = l.plane[i][3];
        }
        plane.vertices.Unlock();
    }
    // The lock only confirms the buffer can be written; SetColoredQuadRect writes the corners
    // itself.
    if (tintQuad.vertices.buffer && tintQuad.vertices.Lock<ColoredVertex>(4)) {
        tintQuad.SetColoredQuadRect(l.tint);
        tintQuad.vertices.Unlock();
    }
    if (hazeQuad.vertices.buffer && hazeQuad.vertices.Lock<ColoredVertex>(4)) {
        hazeQuad.SetColoredQuadRect(l.haze);
        hazeQuad.vertices.Unlock();
    }
}

// Draws the cache's default texture into a render target of the same size and lays the grey
// gradient over it. It then copies the result into a mip-mapped texture and computes a normal map
// from its red channel. On every early return bumpTexture keeps whatever it held before.
void FakeLake2D::BuildBumpTexture()
{
    IDirect3DDevice9* d = GetRenderDevice();
    TextureCache* cache = GetCurrentTextureCache();
    if (!d || !cache) return;
    const ComPtr<IDirect3DTexture9> noise = cache->GetDefaultTexture();
    D3DSURFACE_DESC desc{};
    if (!noise || FAILED(noise->GetLevelDesc(0, &desc))) return;
    const UINT w = desc.Width, h = desc.Height;

    ComPtr<IDirect3DTexture9> target;
    ComPtr<IDirect3DSurface9> targetSurface, savedTarget, savedDepth;
    if (FAILED(d->CreateTexture(w, h, 1, D3DUSAGE_RENDERTARGET, D3DFMT_A8R8G8B8, D3DPOOL_DEFAULT,
                                target.ReleaseAndGetAddressOf(), nullptr)) ||
        FAILED(target->GetSurfaceLevel(0, targetSurface.ReleaseAndGetAddressOf())))
        return;
    // The caller's render target and depth surface are saved here and put back after the scene, so
    // later drawing continues where it was.
    d->GetRenderTarget(0, savedTarget.ReleaseAndGetAddressOf());
    d->GetDepthStencilSurface(savedDepth.ReleaseAndGetAddressOf());
    d->SetRenderTarget(0, targetSurface.Get());
    // The target has no matching depth surface, and neither draw uses depth.
    d->SetDepthStencilSurface(nullptr);
    if (SUCCEEDED(d->BeginScene())) {
        // Both the noise and the grey quad cover the whole target.
        const QuadGeometry rect = ScreenRect(0.0f, 0.0f, float(w), float(h));
        d->SetTextureStageState(0, D3DTSS_COLOROP, D3DTOP_SELECTARG1);
        d->SetTextureStageState(1, D3DTSS_COLOROP, D3DTOP_DISABLE);
        TexturedQuadNode picture;
        picture.Build(noise.Get(), rect);
        d->SetTexture(0, noise.Get());
        d->SetFVF(TexturedScreenVertex::kFvf);
        d->SetStreamSource(0, picture.vertices.buffer.Get(), 0, sizeof(TexturedScreenVertex));
        d->DrawPrimitive(D3DPT_TRIANGLESTRIP, 0, 2);
        // Mid grey laid over the noise, opaque as the bump fade at the top and clear at the
        // bottom: the ripples flatten towards the horizon.
        d->SetRenderState(D3DRS_ALPHABLENDENABLE, TRUE);
        d->SetRenderState(D3DRS_SRCBLEND, D3DBLEND_SRCALPHA);
        d->SetRenderState(D3DRS_DESTBLEND, D3DBLEND_INVSRCALPHA);
        d->SetTextureStageState(0, D3DTSS_ALPHAOP, D3DTOP_MODULATE);
        d->SetTextureStageState(0, D3DTSS_COLORARG1, D3DTA_DIFFUSE);
        QuadNode grey;
        // Colour 0x808080 with alpha 0; the corner alphas set next give it the fade.
        grey.BuildScreenQuad(rect, 0x00808080);
        grey.SetScreenCornerAlphas(0.0f, 0.0f, bumpFade.result, bumpFade.result);
        d->SetFVF(ScreenVertex::kFvf);
        d->SetStreamSource(0, grey.vertices.buffer.Get(), 0, sizeof(ScreenVertex));
        d->DrawPrimitive(D3DPT_TRIANGLESTRIP, 0, 2);
        // Stage 0 goes back to texture colour, no blending and selected alpha, so later drawing
        // does not inherit the overlay's states.
        d->SetTextureStageState(0, D3DTSS_COLORARG1, D3DTA_TEXTURE);
        d->SetRenderState(D3DRS_ALPHABLENDENABLE, FALSE);
        d->SetTextureStageState(0, D3DTSS_ALPHAOP, D3DTOP_SELECTARG1);
        d->EndScene();
        picture.Release();
        grey.Release();
    }
    d->SetRenderTarget(0, savedTarget.Get());
    d->SetDepthStencilSurface(savedDepth.Get());

    // A render-target texture has a single level, so it is copied into a mip-mapped texture before
    // D3DX reads it.
    TextureRef drawn;
    drawn.texture = target;
    const ComPtr<IDirect3DTexture9> copy = CopyTextureIntoMipmapped(drawn, w, h, D3DFMT_A8R8G8B8);
    ComPtr<IDirect3DTexture9> normals;
    // Zero levels asks D3DX for a full mip chain in the managed pool.
    if (!copy || FAILED(D3DXCreateTexture(d, w, h, 0, 0, D3DFMT_A8R8G8B8, D3DPOOL_MANAGED,
                                          normals.ReleaseAndGetAddressOf())))
        return;
    // Heights come from the red channel; bumpAmplitude scales the slope, so 25 gives steeper
    // normals than 7.
    D3DXComputeNormalMap(normals.Get(), copy.Get(), nullptr, 0, D3DX_CHANNEL_RED, float(bumpAmplitude.value));
    TextureRef normalRef;
    normalRef.texture = normals;
    // Converted to V8U8, the signed two-channel format the bump stage reads. bumpTexture is
    // replaced only when the copy succeeds.
    if (ComPtr<IDirect3DTexture9> bump = CopyTextureIntoMipmapped(normalRef, w, h, D3DFMT_V8U8)) bumpTexture = bump;
}

// Sets up depth off, culling off, lighting off, and linear, mirrored sampling on stages 0 and 1.
// It binds the lake stages, then overwrites stage 0 with texture-times-diffuse and disables stage
// 1, so the slide's objects draw plainly. Afterwards the document's device resources are reset and
// the render targets created.
void FakeLake2D::SetDefaultRenderStates()
{
    if (IDirect3DDevice9* d = GetRenderDevice()) {
        d->SetRenderState(D3DRS_ZENABLE, FALSE);
        d->SetRenderState(D3DRS_ZWRITEENABLE, FALSE);
        d->SetRenderState(D3DRS_CULLMODE, D3DCULL_NONE);
        D3DXMATRIX identity;
        D3DXMatrixIdentity(&identity);
        d->SetTransform(D3DTS_WORLD, &identity);
        d->SetRenderState(D3DRS_LIGHTING, FALSE);
        for (DWORD s = 0; s < 2; ++s) {
            d->SetSamplerState(s, D3DSAMP_MINFILTER, D3DTEXF_LINEAR);
            d->SetSamplerState(s, D3DSAMP_MAGFILTER, D3DTEXF_LINEAR);
            d->SetSamplerState(s, D3DSAMP_ADDRESSU, D3DTADDRESS_MIRROR);
            d->SetSamplerState(s, D3DSAMP_ADDRESSV, D3DTADDRESS_MIRROR);
        }
        d->SetTextureStageState(1, D3DTSS_TEXCOORDINDEX, 1);
        d->SetTextureStageState(0, D3DTSS_TEXCOORDINDEX, 0);
        d->SetTextureStageState(0, D3DTSS_COLORARG1, D3DTA_TEXTURE);
        d->SetTextureStageState(0, D3DTSS_COLORARG2, D3DTA_CURRENT);
        d->SetTextureStageState(1, D3DTSS_COLORARG1, D3DTA_TEXTURE);
        d->SetRenderState(D3DRS_SRCBLEND, D3DBLEND_SRCALPHA);
        d->SetRenderState(D3DRS_DESTBLEND, D3DBLEND_INVSRCALPHA);
        BindLakeStages();
        // The plain stage the slide's objects draw with.
        d->SetTextureStageState(0, D3DTSS_TEXCOORDINDEX, 0);
        d->SetRenderState(D3DRS_AMBIENT, 0xFFFFFFFF);
        d->SetRenderState(D3DRS_DITHERENABLE, TRUE);
        d->SetRenderState(D3DRS_SPECULARENABLE, FALSE);
        d->SetTextureStageState(0, D3DTSS_COLORARG1, D3DTA_TEXTURE);
        d->SetTextureStageState(0, D3DTSS_COLORARG2, D3DTA_DIFFUSE);
        d->SetTextureStageState(0, D3DTSS_COLOROP, D3DTOP_MODULATE);
        d->SetTextureStageState(1, D3DTSS_TEXTURETRANSFORMFLAGS, D3DTTFF_DISABLE);
        d->SetTextureStageState(1, D3DTSS_COLOROP, D3DTOP_DISABLE);
    }
    if (DS_DocResManager* document = GetCurrentDocResManager()) document->OnResetDevice();
    CreateRenderTargets();
}

// With a bump texture, stage 0 runs D3DTOP_BUMPENVMAP with coordinate set 0 and the 2x2 wobble
// matrix, offsetting stage 1's reflection lookup. For example, at angle 0 the matrix is 0.04 times
// identity, so a bump value du shifts the reflection u by 0.04 * du.
void FakeLake2D::BindLakeStages()
{
    IDirect3DDevice9* d = GetRenderDevice();
    if (!d) return;
    if (!bumpTexture) {
        // A bump stage without its texture would switch off every stage after it: the
        // reflection then shows unperturbed from the first stage.
        d->SetTexture(0, reflection.texture.Get());
        d->SetTextureStageState(0, D3DTSS_TEXCOORDINDEX, 1);
        d->SetTextureStageState(0, D3DTSS_COLORARG1, D3DTA_TEXTURE);
        d->SetTextureStageState(0, D3DTSS_COLOROP, D3DTOP_SELECTARG1);
        d->SetTextureStageState(1, D3DTSS_COLOROP, D3DTOP_DISABLE);
        return;
    }
    d->SetTextureStageState(0, D3DTSS_TEXCOORDINDEX, 0);
    d->SetTexture(0, bumpTexture.Get());
    // Clamped so the bump sampler does not use the mirror addressing set in
    // SetDefaultRenderStates.
    d->SetSamplerState(0, D3DSAMP_ADDRESSU, D3DTADDRESS_CLAMP);
    d->SetSamplerState(0, D3DSAMP_ADDRESSV, D3DTADDRESS_CLAMP);
    // FloatBits passes each float's bit pattern, since the stage state takes a DWORD.
    d->SetTextureStageState(0, D3DTSS_BUMPENVMAT00, FloatBits(wobble._11));
    d->SetTextureStageState(0, D3DTSS_BUMPENVMAT01, FloatBits(wobble._12));
    d->SetTextureStageState(0, D3DTSS_BUMPENVMAT10, FloatBits(wobble._21));
    d->SetTextureStageState(0, D3DTSS_BUMPENVMAT11, FloatBits(wobble._22));
    d->SetTextureStageState(0, D3DTSS_COLOROP, D3DTOP_BUMPENVMAP);
    d->SetTextureStageState(0, D3DTSS_COLORARG1, D3DTA_TEXTURE);
    d->SetTextureStageState(0, D3DTSS_COLORARG2, D3DTA_CURRENT);
    d->SetTexture(1, reflection.texture.Get());
    d->SetTextureStageState(1, D3DTSS_COLORARG1, D3DTA_TEXTURE);
    d->SetTextureStageState(1, D3DTSS_COLOROP, D3DTOP_SELECTARG1);
}

void FakeLake2D::UpdateCamera(float time)
{
    DS_2D_Light::UpdateCamera(time);
    // speed.total is the wobble clock's accumulated time, read below.
    speed.Advance(time);
    // The offset matrix keeps its size and turns 4.5 radians per unit of wobble time.
    const float a = speed.total * 0.5f * 9.0f;
    // A rotation scaled by 0.04. At total 1, a = 4.5: cos is about -0.211 and sin about -0.978, so
    // _11 = _22 = -0.0084, _21 = -0.039 and _12 = 0.039.
    wobble._11 = wobble._22 = std::cos(a) * 0.04f;
    wobble._21 = std::sin(a) * 0.04f;
    wobble._12 = -std::sin(a) * 0.04f;
}

void FakeLake2D::DrawBackground(int arg)
{
    IDirect3DDevice9* d = GetRenderDevice();
    // Only depth is cleared; the colour is overwritten by the base's picture.
    if (d) d->Clear(0, nullptr, D3DCLEAR_ZBUFFER, 0xFF000000, 1.0f, 0);
    DS_2D_Light::DrawBackground(arg);
    const RenderContext* context = GetThreadRenderContext();
    if (!d || !context) return;
    // The plane is drawn with the thread context's view and projection and the plane's own world
    // matrix.
    d->SetTransform(D3DTS_VIEW, &context->view);
    d->SetTransform(D3DTS_PROJECTION, &context->projection);
    context->SetWorldTransform(plane.world);
    d->SetStreamSource(0, plane.vertices.buffer.Get(), 0, sizeof(PositionTwoUVVertex));
    BindLakeStages();
    d->SetVertexShader(nullptr);
    d->SetFVF(PositionTwoUVVertex::kFvf);
    // Stage 1 reads coordinate set 1, which holds the reflection coordinates u1/v1 that Layout
    // wrote.
    d->SetTextureStageState(1, D3DTSS_TEXCOORDINDEX, 1);
    if (plane.vertices.buffer) d->DrawPrimitive(plane.primitiveType, 0, plane.primitiveCount);
    // The reflection is unbound and the stages are returned to a single selecting stage, so the
    // tint and haze quads draw with their vertex colours.
    d->SetTexture(1, nullptr);
    d->SetTextureStageState(0, D3DTSS_TEXCOORDINDEX, 0);
    d->SetTextureStageState(0, D3DTSS_COLOROP, D3DTOP_SELECTARG1);
    d->SetTextureStageState(1, D3DTSS_COLOROP, D3DTOP_DISABLE);
    DrawWorldColorQuad(tintQuad);
    DrawWorldColorQuad(hazeQuad);
}

void FakeLake2D::OnBackgroundLinkChanged()
{
    // Same steps as in InitDeviceObjects, without rebuilding buffers or the bump texture.
    backgroundQuad.LoadImage(backgroundLink);
    camera.SetFrameSize(GetPictureWidth(), GetPictureHeight());
    DS_2D_Light::UpdateViewport(viewport);
    CopyReflection();
    DS_2D_Light::UpdateViewport(viewport);
    Layout();
}

void FakeLake2D::DrawSpriteFrame(ZQI_SpriteFrameSource& sprite)
{
    DS_2D_Light::DrawSpriteFrame(sprite);
    // Stage 0's alpha goes back to selection after the base's sprite draw.
    if (IDirect3DDevice9* d = GetRenderDevice()) d->SetTextureStageState(0, D3DTSS_ALPHAOP, D3DTOP_SELECTARG1);
}

void FakeLake2D::DrawPlacedMesh(ZQI_PlacedMesh& mesh, int arg, int ignored)
{
    DS_2D_Light::DrawPlacedMesh(mesh, arg, ignored);
    if (IDirect3DDevice9* d = GetRenderDevice()) {
        // Stage 0 returns to clamped addressing after the base's mesh draw, as the bump stage uses
        // it.
        d->SetSamplerState(0, D3DSAMP_ADDRESSU, D3DTADDRESS_CLAMP);
        d->SetSamplerState(0, D3DSAMP_ADDRESSV, D3DTADDRESS_CLAMP);
    }
}

// The lake claims the whole canvas.
bool FakeLake2D::AddCoveredRect(CoveredRectList& rects) { return AddWholeCanvasRect(rects); }

/*
 * Runs the water grid as a light over the slide. InitDeviceObjects turns the integer parameters
 * into the grid's tuning and a fixed camera above it, and RebuildGrid sizes the grid from the
 * picture's aspect. Each UpdateCamera adds drops at the drop rate and steps the water as seen from
 * kEye. UpdateViewport sets an orthographic projection scaled from picture to render target.
 * DrawGrid draws the strip with a texture: the picture in DrawBackground, or in surface mode 1 the
 * composed layer from EndDraw in DrawBorders.
 */
#include "background/lights/water_ring_light.h"

#include <algorithm>

#include "background/effects/fx_constructor.h"
#include "background/lights/light_covered_rect.h"
#include "framework/archive/archive.h"
#include "framework/params/param_io.h"
#include "player/render/render_context.h"
#include "player/render/render_device.h"
#include "player/render/texture_utils.h"
#include "player/resources/doc_canvas.h"
#include "player/resources/doc_res_manager.h"

namespace {

constexpr float kGridHeight = 30.0f;
// InitDeviceObjects places the camera at this point, and every Step measures refraction angles
// from it.
const D3DXVECTOR3 kEye{0.0f, 120.0f, 0.0f};

void SetLighting(IDirect3DDevice9* d, BOOL on)
{
    if (!d) return;
    d->SetRenderState(D3DRS_LIGHTING, on);
    d->SetRenderState(D3DRS_SPECULARENABLE, on);
}

// draw with the lighting off; it is left on afterwards, as the water wants it.
template <class Draw>
void Unlit(Draw draw)
{
    // The lighting is set back to TRUE, not to its earlier state, so DrawBackground and
    // DrawBorders switch it off again themselves.
    IDirect3DDevice9* d = GetRenderDevice();
    if (d) d->SetRenderState(D3DRS_LIGHTING, FALSE);
    draw();
    if (d) d->SetRenderState(D3DRS_LIGHTING, TRUE);
}

void SelectTexture(IDirect3DDevice9* d)
{
    // Colour and alpha both come straight from the texture, so neither the vertex colour nor the
    // lighting result passes through stage 0.
    d->SetTextureStageState(0, D3DTSS_COLOROP, D3DTOP_SELECTARG1);
    d->SetTextureStageState(0, D3DTSS_COLORARG1, D3DTA_TEXTURE);
    d->SetTextureStageState(0, D3DTSS_COLORARG2, D3DTA_CURRENT);
    d->SetTextureStageState(0, D3DTSS_ALPHAOP, D3DTOP_SELECTARG1);
    d->SetTextureStageState(0, D3DTSS_ALPHAARG1, D3DTA_TEXTURE);
    d->SetTextureStageState(0, D3DTSS_ALPHAARG2, D3DTA_CURRENT);
}

}  // namespace

DS_WaterRingLight::DS_WaterRingLight()
{
    InitSlider(dropRate, 0.016666668f, 0.0f, 30u);
    InitSlider(specular, 0.01f, 0.0f, 90u);
    InitSlider(specularPower, 0.79999995f, 0.0f, 50u);
    for (D3DXMATRIX* m : {&world, &view, &cameraMatrix, &projection}) D3DXMatrixIdentity(m);
}

DS_WaterRingLight::~DS_WaterRingLight() { grid.ReleaseBuffers(); }

bool DS_WaterRingLight::Save(DS_IOF_Archive& ar)
{
    // The ten parameters go in the order Read takes them, then the base body; a new field needs
    // the same place in Read and a higher kVersion.
    ar.WriteClassHeader(u"DS_WaterRingLight", kVersion);
    WriteParam(ar, speed);
    WriteParam(ar, rowDensity);
    WriteParam(ar, columnDensity);
    WriteParam(ar, dropStrength);
    WriteParam(ar, damping);
    WriteParam(ar, depth);
    WriteParam(ar, dropRate);
    WriteParam(ar, specular);
    WriteParam(ar, specularPower);
    WriteParam(ar, surfaceMode);
    return WriteBody(ar);
}

bool DS_WaterRingLight::Read(DS_IOF_Archive& ar, std::uint32_t version)
{
    // Version 1 archives hold only surfaceMode, so the other nine keep their defaults; the base
    // class's header is read here and its version passed on.
    if (version > 1) {
        ReadParamDirect(ar, speed);
        ReadParamDirect(ar, rowDensity);
        ReadParamDirect(ar, columnDensity);
        ReadParamDirect(ar, dropStrength);
        ReadParamDirect(ar, damping);
        ReadParamDirect(ar, depth);
        ReadParam(ar, dropRate);
        ReadParam(ar, specular);
        ReadParam(ar, specularPower);
    }
    ReadParamDirect(ar, surfaceMode);
    return DS_2D_Light::Read(ar, ar.ReadClassHeader());
}

// ---- the objects' draws, unlit

void DS_WaterRingLight::DrawIndexedQuads(IndexedMesh& mesh, ID3DXEffect** effect, int firstQuad, int quadCount)
{
    Unlit([&] { DS_2D_Light::DrawIndexedQuads(mesh, effect, firstQuad, quadCount); });
}

void DS_WaterRingLight::DrawMeshInstances(TexturedMeshNode& node, const std::vector<TransformNode*>& instances)
{
    Unlit([&] { DS_2D_Light::DrawMeshInstances(node, instances); });
}

void DS_WaterRingLight::DrawSpriteFrame(ZQI_SpriteFrameSource& sprite)
{
    Unlit([&] { DS_2D_Light::DrawSpriteFrame(sprite); });
}

void DS_WaterRingLight::DrawMeshChildren(TexturedMeshNode& node)
{
    Unlit([&] { DS_2D_Light::DrawMeshChildren(node); });
}

// ---- device objects

void DS_WaterRingLight::InitDeviceObjects()
{
    DS_2D_Light::InitDeviceObjects();
    if (!grid.refraction) grid.refraction = &SharedWaterRefractionTable();
    D3DXMatrixRotationX(&cameraMatrix, -1.5707964f);
    cameraMatrix._41 = kEye.x;
    cameraMatrix._42 = kEye.y;
    cameraMatrix._43 = kEye.z;
    D3DXMatrixInverse(&view, nullptr, &cameraMatrix);
    // Examples: speed 50 gives timeFactor 2, dropStrength 50 gives 0.1 + 0.35 = 0.45, and depth 20
    // gives 0.2.
    grid.timeFactor = 1.0f + float(speed.value) * 0.02f;
    grid.dropStrength = 0.1f + float(dropStrength.value) * 0.01f * 0.7f;
    // The two branches meet at 50: damping 0 gives 0.9, 50 gives 0.99 from either branch, and 100
    // gives 0.999.
    grid.damping = damping.value >= 50 ? 0.99f + float(damping.value - 50) * 0.009f * 0.02f
                                       : 0.9f + float(damping.value) * 0.09f * 0.02f;
    grid.depth = float(depth.value) * 0.01f;
    // The tuning is set before RebuildGrid because its first Drop already uses dropStrength.
    RebuildGrid();
    ApplyMaterial();
}

void DS_WaterRingLight::ApplyMaterial()
{
    IDirect3DDevice9* d = GetRenderDevice();
    if (!d) return;
    const float s = specular.result;
    D3DMATERIAL9 material{};
    // With a black diffuse, the light adds only specular highlights of grey level s and sharpness
    // specularPower.
    material.Diffuse = {0.0f, 0.0f, 0.0f, 1.0f};
    material.Specular = {s, s, s, 0.0f};
    material.Power = specularPower.result;
    d->SetMaterial(&material);
}

void DS_WaterRingLight::SetDefaultRenderStates()
{
    if (IDirect3DDevice9* d = GetRenderDevice()) {
        d->SetRenderState(D3DRS_SRCBLEND, D3DBLEND_SRCALPHA);
        d->SetRenderState(D3DRS_DESTBLEND, D3DBLEND_INVSRCALPHA);
        D3DLIGHT9 light{};
        light.Type = D3DLIGHT_DIRECTIONAL;
        light.Diffuse = {lightDiffuse[0], lightDiffuse[1], lightDiffuse[2], lightDiffuse[3]};
        light.Specular = {1.0f, 1.0f, 1.0f, 0.0f};
        light.Direction = {lightDirection[0], lightDirection[1], lightDirection[2]};
        d->SetLight(0, &light);
        d->LightEnable(0, TRUE);
        ApplyMaterial();
        d->SetFVF(D3DFVF_XYZ);
        d->SetTransform(D3DTS_VIEW, &view);
        d->SetTransform(D3DTS_WORLD, &world);
        SetLighting(d, FALSE);
        d->SetRenderState(D3DRS_ZFUNC, D3DCMP_LESSEQUAL);
        d->SetRenderState(D3DRS_CULLMODE, D3DCULL_NONE);
        d->SetRenderState(D3DRS_SHADEMODE, D3DSHADE_GOURAUD);
        d->SetTextureStageState(0, D3DTSS_COLORARG1, D3DTA_TEXTURE);
        d->SetTextureStageState(0, D3DTSS_COLORARG2, D3DTA_CURRENT);
        d->SetTextureStageState(0, D3DTSS_ALPHAOP, D3DTOP_DISABLE);
        d->SetTextureStageState(0, D3DTSS_ALPHAARG1, D3DTA_TEXTURE);
        d->SetTextureStageState(0, D3DTSS_ALPHAARG2, D3DTA_CURRENT);
        d->SetTextureStageState(0, D3DTSS_TEXCOORDINDEX, 0);
        d->SetTextureStageState(1, D3DTSS_COLOROP, D3DTOP_DISABLE);
        d->SetTextureStageState(1, D3DTSS_COLORARG1, D3DTA_TEXTURE);
        d->SetTextureStageState(1, D3DTSS_COLORARG2, D3DTA_CURRENT);
        d->SetTextureStageState(1, D3DTSS_ALPHAOP, D3DTOP_DISABLE);
        d->SetTextureStageState(1, D3DTSS_ALPHAARG1, D3DTA_TEXTURE);
        d->SetTextureStageState(1, D3DTSS_ALPHAARG2, D3DTA_CURRENT);
        d->SetTextureStageState(1, D3DTSS_TEXCOORDINDEX, 0);
        d->SetRenderState(D3DRS_ZENABLE, FALSE);
        d->SetSamplerState(0, D3DSAMP_MINFILTER, D3DTEXF_LINEAR);
        d->SetSamplerState(0, D3DSAMP_MAGFILTER, D3DTEXF_LINEAR);
        // Mirror addressing folds refracted coordinates that leave 0..1 back into the texture.
        d->SetSamplerState(0, D3DSAMP_ADDRESSU, D3DTADDRESS_MIRROR);
        d->SetSamplerState(0, D3DSAMP_ADDRESSV, D3DTADDRESS_MIRROR);
    }
    // This runs even without a device: the cells are rebuilt and a drop made, but CreateBuffers
    // fails and leaves the buffers empty, which Step and DrawGrid skip.
    RebuildGrid();
    UpdateViewport(viewport);
    if (DS_DocResManager* document = GetCurrentDocResManager()) document->OnResetDevice();
    CreateRenderTargets();
}

void DS_WaterRingLight::ReleaseDeviceObjects()
{
    DS_2D_Light::ReleaseDeviceObjects();
    // The grid's buffers live in D3DPOOL_DEFAULT and must be gone before a device reset; the next
    // RebuildGrid makes them again.
    grid.ReleaseBuffers();
}

void DS_WaterRingLight::RebuildGrid()
{
    // A picture without an aspect (none loaded) takes the canvas's.
    const DocCanvas& canvas = GetCurrentDocCanvas();
    // A zero canvas width gives 0, which WaterAspect rejects, so with neither aspect usable the
    // grid falls back to 0.75.
    const float canvasAspect = canvas.width > 0 ? float(canvas.height) / float(canvas.width) : 0.0f;
    const float aspect = WaterAspect(backgroundQuad.pictureRef.aspect, canvasAspect);
    const WaterGridSize size = WaterGridSizeFor(aspect, columnDensity.value, rowDensity.value);
    // Example: aspect 0.75 gives a grid 40 wide and 30 high with uScale 1/40 and vScale 1/30, so u
    // and v each span 0..1 across it.
    grid.width = kGridHeight / aspect;
    grid.height = kGridHeight;
    grid.uScale = 1.0f / grid.width;
    grid.vScale = 0.033333335f;
    grid.Resize(size.cols, size.rows);
    grid.CreateBuffers();
    grid.Drop();
}

// ---- frame

void DS_WaterRingLight::UpdateCamera(float t)
{
    camera.Update(t);
    // If t moves back before the last drop, the drop clock follows it, so drops resume at once
    // instead of waiting for t to catch up.
    if (t < lastDropTime) lastDropTime = t;
    // A rate of 0 never drops again.
    if (dropRate.result > 0.0f && t - lastDropTime > 1.0f / dropRate.result) {
        grid.Drop();
        lastDropTime = t;
    }
    grid.Step(kEye);
}

void DS_WaterRingLight::DrawBackground(int arg)
{
    IDirect3DDevice9* d = GetRenderDevice();
    SetLighting(d, TRUE);
    if (surfaceMode.value == 1) {
        if (d) {
            d->SetRenderState(D3DRS_LIGHTING, FALSE);
            SelectTexture(d);
        }
        DS_2D_Light::DrawBackground(arg);
    } else {
        DrawGrid(backgroundQuad.texture.Get());
    }
    SetLighting(d, FALSE);
}

void DS_WaterRingLight::DrawBorders(int arg)
{
    (void)arg;
    IDirect3DDevice9* d = GetRenderDevice();
    SetLighting(d, TRUE);
    // EndDraw(true) finishes the composed slide and returns its texture, which is then laid
    // refracted on the water.
    if (surfaceMode.value == 1) DrawGrid(EndDraw(true));
    if (const RenderContext* context = GetThreadRenderContext()) context->DrawBorderQuads();
    SetLighting(d, FALSE);
}

void DS_WaterRingLight::BeginDraw()
{
    DS_2D_Light::BeginDraw();
    if (surfaceMode.value == 1) return;
    fitMode = 0;
    camera.UpdateViewport(viewport, backgroundQuad.pictureRef, 0, false);
    DS_2D_Light::UpdateViewport(viewport);
    UpdateViewport(viewport);
}

IDirect3DTexture9*& DS_WaterRingLight::EndDraw(bool clear)
{
    if (surfaceMode.value != 1) {
        fitMode = 1;
        camera.UpdateViewport(viewport, backgroundQuad.pictureRef, 1, false);
        DS_2D_Light::UpdateViewport(viewport);
        UpdateViewport(viewport);
    }
    return DS_2D_Light::EndDraw(clear);
}

void DS_WaterRingLight::SetFitMode(int mode)
{
    DS_2D_Light::SetFitMode(mode);
    UpdateViewport(viewport);
}

void DS_WaterRingLight::UpdateViewport(const QuadGeometry& rect)
{
    if (rect.corners[3].x == rect.corners[0].x || rect.corners[2].y == rect.corners[1].y) return;
    DS_2D_Light::UpdateViewport(rect);
    const D3DSURFACE_DESC target = GetRenderTargetDesc();
    const float pictureWidth = float(GetPictureWidth()), pictureHeight = float(GetPictureHeight());
    // Without a picture there is nothing to map the water onto: the projection stays.
    if (pictureWidth <= 0.0f || pictureHeight <= 0.0f || target.Width == 0 || target.Height == 0) return;
    const float k = grid.width * 0.5f;
    const float c = float(target.Width) / pictureWidth * k;
    const float d = float(target.Height) / pictureHeight * 15.0f;
    // k is half the grid width, and the view spans 2c = target / picture × grid width. Target 1600
    // and picture 800 give x from -k to 3k, so the grid fills the left half; equal sizes give
    // -k..k. The y range works the same with 15, half of kGridHeight.
    D3DXMatrixOrthoOffCenterRH(&projection, -k, c - (k - c), -(d - (15.0f - d)), 15.0f, -1.0f, 2000.0f);
    if (IDirect3DDevice9* device = GetRenderDevice()) device->SetTransform(D3DTS_PROJECTION, &projection);
}

void DS_WaterRingLight::DrawGrid(IDirect3DTexture9* texture)
{
    IDirect3DDevice9* d = GetRenderDevice();
    const RenderContext* context = GetThreadRenderContext();
    if (!d || !context) return;
    DWORD clipPlanes = 0;
    // The clip planes are saved, disabled for the water and restored at the end.
    d->GetRenderState(D3DRS_CLIPPLANEENABLE, &clipPlanes);
    d->SetRenderState(D3DRS_CLIPPLANEENABLE, 0);
    UpdateViewport(viewport);
    SelectTexture(d);
    d->SetTransform(D3DTS_WORLD, &world);
    const D3DXMATRIX M = context->WorldView(world);
    const float targetWidth = float(GetPictureWidth()), targetHeight = float(GetPictureHeight());
    // a and b are the world-view translation divided by its scale and by the picture size, giving
    // the pan as a fraction of the picture.
    const float a = DivOrZero(DivOrZero(M._41, M._11), targetWidth);
    const float b = DivOrZero(DivOrZero(M._42, M._22), targetHeight);
    const float gw = grid.width, gh = grid.height;
    D3DXMATRIX t1, t2;
    D3DXMatrixTranslation(&t1, gw * 0.5f + gw * a, 0.0f, gh * 0.5f + gh * b);
    D3DXMatrixTranslation(&t2, -gw * 0.5f, gh * 0.5f, 0.0f);
    // With row vectors, t1 applies first: it shifts the centred grid by half its size plus the
    // pan, then view, the context's world-view and t2 follow.
    const D3DXMATRIX W = t1 * view * M * t2;
    d->SetTransform(D3DTS_PROJECTION, &projection);
    // The water's whole transform is carried by W, so world goes into the view slot.
    d->SetTransform(D3DTS_VIEW, &world);
    d->SetTransform(D3DTS_WORLD, &W);
    d->SetTexture(0, texture);
    d->SetFVF(WaterVertex::kFvf);
    const bool streams = grid.vertexBuffer && grid.indexBuffer &&
                         SUCCEEDED(d->SetStreamSource(0, grid.vertexBuffer.Get(), 0, sizeof(WaterVertex))) &&
                         SUCCEEDED(d->SetIndices(grid.indexBuffer.Get()));
    // A strip of n indices makes n - 2 triangles: 32 indices on a 4 × 4 grid draw 30.
    if (streams) d->DrawIndexedPrimitive(D3DPT_TRIANGLESTRIP, 0, 0, grid.vertexCount, 0, grid.indexCount - 2);
    d->SetRenderState(D3DRS_CLIPPLANEENABLE, clipPlanes);
}

void DS_WaterRingLight::DrawScreenColorQuad(QuadNode* quad)
{
    DS_2D_Light::DrawScreenColorQuad(quad);
    if (IDirect3DDevice9* d = GetRenderDevice()) d->SetRenderState(D3DRS_ALPHABLENDENABLE, FALSE);
}

void DS_WaterRingLight::DrawScreenTexturedQuad(TexturedQuadNode& quad)
{
    IDirect3DDevice9* d = GetRenderDevice();
    auto plain = [d] {
        if (!d) return;
        // Depth testing and blending are turned off both before and after the base's textured
        // quad.
        d->SetRenderState(D3DRS_ZENABLE, FALSE);
        d->SetRenderState(D3DRS_ALPHABLENDENABLE, FALSE);
    };
    plain();
    if (d) d->SetTextureStageState(0, D3DTSS_COLOROP, D3DTOP_SELECTARG1);
    DS_2D_Light::DrawScreenTexturedQuad(quad);
    plain();
}

// The light reports the whole canvas as covered.
bool DS_WaterRingLight::AddCoveredRect(CoveredRectList& rects) { return AddWholeCanvasRect(rects); }

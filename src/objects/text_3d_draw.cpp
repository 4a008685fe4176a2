// The 3D text's fixed-function draw: one directional light over an ambient grey, the text
// colour as material, the letters drawn one subset each at their own matrices.
#include <algorithm>
#include <cmath>

#include "objects/text_3d.h"
#include "player/render/render_context.h"
#include "player/render/render_device.h"

namespace {

constexpr float kDegrees = 3.14159265358979f / 180.0f;

D3DCOLORVALUE ColourOf(std::uint32_t colorref)
{
    return D3DCOLORVALUE{float(colorref & 0xFF) / 255.0f, float((colorref >> 8) & 0xFF) / 255.0f,
                         float((colorref >> 16) & 0xFF) / 255.0f, 1.0f};
}

}  // namespace

D3DXVECTOR3 LightDirection3DText(std::uint32_t angleA, std::uint32_t angleB)
{
    const float a = float(angleA) * kDegrees;
    const float b = float(angleB) * kDegrees;
    const float x = std::cos(a);
    const float y = std::cos(b) * std::sin(a);
    // Rounding can take the sum a hair past 1: the light then lies in the picture's plane.
    return D3DXVECTOR3(x, y, std::sqrt(std::max(0.0f, 1.0f - x * x - y * y)));
}

void ZQI_3DTex::Draw(DS_2D_Light& renderer)
{
    (void)renderer;
    IDirect3DDevice9* d = GetRenderDevice();
    if (!d) return;
    d->SetTextureStageState(0, D3DTSS_COLORARG1, D3DTA_TEXTURE);
    d->SetTextureStageState(0, D3DTSS_COLORARG2, D3DTA_DIFFUSE);
    d->SetTextureStageState(0, D3DTSS_COLOROP, D3DTOP_MODULATE);
    d->SetRenderState(D3DRS_NORMALIZENORMALS, TRUE);
    d->SetRenderState(D3DRS_ZENABLE, TRUE);
    d->SetRenderState(D3DRS_ZWRITEENABLE, TRUE);
    d->SetRenderState(D3DRS_DITHERENABLE, TRUE);
    d->SetRenderState(D3DRS_SPECULARENABLE, TRUE);
    d->SetRenderState(D3DRS_LIGHTING, TRUE);
    const DWORD grey = ambient.value & 0xFF;
    d->SetRenderState(D3DRS_AMBIENT, (grey << 24) | (grey << 16) | (grey << 8) | grey);
    d->SetRenderState(D3DRS_CULLMODE, D3DCULL_CW);

    D3DLIGHT9 light{};
    light.Type = D3DLIGHT_DIRECTIONAL;
    light.Diffuse = D3DCOLORVALUE{1.0f, 1.0f, 1.0f, 0.0f};
    const D3DXVECTOR3 direction = LightDirection3DText(lightAngleA.value, lightAngleB.value);
    light.Direction = D3DVECTOR{direction.x, direction.y, direction.z};
    d->SetLight(0, &light);
    d->LightEnable(0, TRUE);

    D3DMATERIAL9 material{};
    material.Diffuse = ColourOf(text.style.colour.colour.value);
    material.Ambient = material.Diffuse;
    d->SetMaterial(&material);

    const RenderContext* context = GetThreadRenderContext();
    if (context) {
        d->SetTransform(D3DTS_VIEW, &context->view);
        d->SetTransform(D3DTS_PROJECTION, &context->projection);
    }
    // The stored far value is past the buffer's range: the layer clamps it to the far plane.
    d->Clear(0, nullptr, D3DCLEAR_ZBUFFER, 0, 1000.0f, 0);
    d->SetTexture(0, nullptr);

    if (mesh_) {
        for (std::uint32_t id : subsets_) {
            // Attribute id i is letter i - 1; faces of any other id belong to no letter.
            if (id == 0 || id > letterMatrices.size()) continue;
            const D3DXMATRIX world = letterMatrices[id - 1] * objectMatrix;
            if (context) context->SetWorldTransform(world);
            mesh_->DrawSubset(id);
        }
    }
    d->SetRenderState(D3DRS_LIGHTING, FALSE);
    d->SetRenderState(D3DRS_CULLMODE, D3DCULL_NONE);
    d->SetRenderState(D3DRS_ZENABLE, FALSE);
}

/*
 * Runs the two effect-drawn render objects. Each owns a clone of its control, binds its particle
 * array to it and loads the effect at construction; every Update steps the array and rebuilds its
 * vertices from the control. The FX object lets the control set the shader parameters, then draws
 * one mesh. The glowing object draws three passes through one effect: the glow into a target of
 * its own, that target composited over the background, then the sprites.
 */
#include "sprites/fx_objects.h"

#include <utility>

#include "player/compositor/ds_2d_light.h"
#include "player/render/render_device.h"
#include "player/resources/doc_res_manager.h"
#include "sprites/fx_controls.h"
#include "sprites/sprite_texture_report.h"

DS_FXObj::DS_FXObj(std::unique_ptr<DS_ParticleSystemCtrl> clone, DS_StatBaseFXCtrl* control)
    : DS_ABObj(std::move(clone)), control_(control)
{
    // control_ points into the clone the base now owns, so it stays valid as long as this object
    // does.
    array.Bind(control_);
    control_->LoadEffect();
}

void DS_FXObj::Update(float t)
{
    array.Step(t);
    array.BuildVertices(*control_);
}

void DS_FXObj::Draw(DS_ABRender& renderer)
{
    // The effect test comes first, so SetShaderParams is never called without an effect.
    if (!control_->effect || !control_->SetShaderParams(renderer, array)) return;
    ID3DXEffect* effect = control_->effect.Get();
    Compositor(renderer).DrawColoredMeshWithEffect(array, &effect);
}

DS_GlowingObj::DS_GlowingObj(std::unique_ptr<DS_ParticleSystemCtrl> clone, DS_GlowEffectCtrl* control)
    : DS_ABObj(std::move(clone)), control_(control)
{
    // A fresh GUID per object keys a render target of its own, so two glowing objects never share
    // a glow buffer; a target that already has textures is reused, otherwise it is created at 512
    // by 512.
    CoCreateGuid(&guid_);
    array.Bind(control_);
    control_->LoadEffect();
    if (DS_DocResManager* document = GetCurrentDocResManager()) {
        chain_ = document->GetRenderTargetByGuid(GuidImageKey{guid_, {}, true});
        if (chain_ && !chain_->HasTextures()) chain_->Create(512, 512);
    }
}

int DS_GlowingObj::LayerCount() { return enabled && control_->effect ? 1 : 0; }

void DS_GlowingObj::Update(float t)
{
    // The control's hook runs before the step, so anything it changes shows in this frame's
    // vertices.
    control_->UpdateEffectState();
    array.Step(t);
    array.BuildVertices(*control_);
}

void DS_GlowingObj::Draw(DS_ABRender& renderer)
{
    ID3DXEffect* effect = control_->effect.Get();
    IDirect3DDevice9* device = GetRenderDevice();
    if (!effect || !chain_ || !device) return;
    DS_2D_Light& light = Compositor(renderer);
    const DS_GlowEffectCtrl& c = *control_;
    const float level = c.Level();
    const COLORREF glow = c.glowColour.value;
    // COLORREF keeps red in the low byte, so 0x00FF8000 gives (0, 0.502, 1.0); alpha is strength
    // times level, e.g. 0.5 x 0.8 = 0.4.
    const D3DXVECTOR4 blendColour(static_cast<float>(glow & 0xFFu) / 255.0f,
                                  static_cast<float>((glow >> 8) & 0xFFu) / 255.0f,
                                  static_cast<float>((glow >> 16) & 0xFFu) / 255.0f, c.glowStrength.result * level);

    // The glow pass, alone in the object's own target; without a glow picture the target
    // stays clear and the composite adds nothing.
    effect->SetTexture("Texture1", c.glowTexture.Get());
    effect->SetTechnique("Blend_Max");
    chain_->BeginDraw();
    light.PushViewport(chain_->Width(), chain_->Height(), 3);
    // Clearing to transparent black every frame stops an earlier frame's glow from staying in the
    // target when nothing is drawn now.
    device->Clear(0, nullptr, D3DCLEAR_TARGET, 0x00000000, 1.0f, 0);
    if (c.glowTexture) light.DrawColoredMeshWithEffect(array, &effect);
    chain_->EndDraw(false);
    light.PopViewport();

    // The glow over the picture below.
    effect->SetTechnique(c.blend.value == 1 ? "Blend_Screen" : "Blend_Normal");
    // The technique set above is screen blending for blend value 1 and normal for any other value;
    // the background goes in as Texture1 and the glow target as Texture2.
    effect->SetVector("BlendColor", &blendColour);
    effect->SetTexture("Texture1", light.GetBackgroundInput());
    effect->SetTexture("Texture2", chain_->Current());
    light.DrawQuadWithEffect(light.GetBackgroundQuad(), &effect);

    // The sprites themselves; without their picture they would be untextured boxes.
    if (!c.spriteTexture) {
        // The composite is already drawn, so a missing sprite picture only drops this last pass.
        ReportSpriteTextureMissing(c.image.Key());
        return;
    }
    effect->SetTechnique("Common");
    effect->SetTexture("Texture1", c.spriteTexture.Get());
    light.DrawColoredMeshWithEffect(array, &effect);
}

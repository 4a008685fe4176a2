// The draw operations every background effect shares: the common parameters and the draw of
// the compositor's full-screen quad or the effect's own grid.
#include "background/effects/fx_constructor.h"
#include "player/compositor/ds_2d_light.h"

namespace {

// Converts the compositor's picture size to float, so the divisions below work in floating point.
float PictureWidth(DS_2D_Light& c) { return static_cast<float>(c.GetPictureWidth()); }
float PictureHeight(DS_2D_Light& c) { return static_cast<float>(c.GetPictureHeight()); }

}  // namespace

void DS_FX_Constructor::SetMaskPosition(DS_ABRender& renderer)
{
    DS_2D_Light& c = Compositor(renderer);
    // "mask_position" is the offset negated and given as a fraction of the picture size. For
    // example, offset.x 100 on a 1000-wide picture gives -0.1. A zero picture size uploads 0.
    SetFloats(effect.Get(), "mask_position",
              {DivOrZero(-offset.x, PictureWidth(c)), DivOrZero(-offset.y, PictureHeight(c))});
}

void DS_FX_Constructor::SetCommonParams(DS_ABRender& renderer)
{
    if (!effect) return;
    DS_2D_Light& c = Compositor(renderer);
    // "Scale" holds aspect over scale, one over scale, scale over aspect, and scale. For example,
    // 1600 x 900 at scale 2 gives about {0.889, 0.5, 1.125, 2}.
    const float a = DivOrZero(PictureWidth(c), PictureHeight(c));
    const float s = scale.result;
    SetFloats(effect.Get(), "Scale", {DivOrZero(a, s), DivOrZero(1.0f, s), DivOrZero(s, a), s});
    effect->SetTexture("Mask", ShaderMask());
    effect->SetTexture("Background", c.GetBackgroundInput());
    effect->SetTechnique(Technique());
}

void DS_FX_Constructor::DrawWithEffect(DS_ABRender& renderer)
{
    if (!effect) return;
    DS_2D_Light& c = Compositor(renderer);
    const float w = PictureWidth(c), h = PictureHeight(c);
    effect->SetTechnique(Technique());
    SetMaskPosition(renderer);
    const float s = scale.result;
    // Only the first two of the four "Scale" values that SetCommonParams uploads are set here.
    SetFloats(effect.Get(), "Scale", {DivOrZero(DivOrZero(w, h), s), DivOrZero(1.0f, s)});
    effect->SetTexture("Mask", ShaderMask());
    effect->SetTexture("Background", c.GetBackgroundInput());
    ID3DXEffect* e = effect.Get();
    c.DrawQuadWithEffect(c.GetBackgroundQuad(), &e);
}

void DS_FX_Constructor::DrawWithEffectMoved(DS_ABRender& renderer)
{
    if (!effect) return;
    DS_2D_Light& c = Compositor(renderer);
    SetMaskPosition(renderer);
    ID3DXEffect* e = effect.Get();
    // With a blend mode other than 0, the full-screen quad is drawn with "MainFX" and the offset
    // plays no part.
    if (blendMode.value != 0) {
        effect->SetTechnique("MainFX");
        c.DrawQuadWithEffect(c.GetBackgroundQuad(), &e);
        return;
    }
    if (IsOffsetMovable()) {
        // The translation is rebuilt from the offset on each draw, and world is overwritten with
        // it.
        D3DXMatrixTranslation(&quadMesh.local, offset.x, offset.y, offset.z);
        quadMesh.world = quadMesh.local;
    }
    effect->SetTechnique("Main");
    c.DrawIndexedMeshWithEffect(quadMesh, &e);
}

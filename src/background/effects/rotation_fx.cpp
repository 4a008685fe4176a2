/*
 * Sets up, stores and draws the rotation effect. Advance first runs the base clock, then
 * recomputes the angle. Render turns that angle into the squeezed 2 x 2 matrix and the centre
 * offset for the shader. Advance must therefore run before Render for the angle to be current.
 */
#include "background/effects/rotation_fx.h"

#include "framework/archive/archive.h"
#include "framework/params/param_io.h"
#include "player/render/render_context.h"

DS_RotationFX::DS_RotationFX()
{
    InitSlider(speed, 0.005f, 0.0f, 1u);
    timing.flags |= 0x1;
    category = 6;
    timing.mode.value = ZQI_SmartTiming::kModeLevelClock;
    InitSlider(squeeze, 0.001f, 0.0f, 0u);
    InitSlider(angleOffset, 0.017453292f, 0.0f, 0u);
}

bool DS_RotationFX::Save(DS_IOF_Archive& ar)
{
    ar.WriteClassHeader(u"DS_RotationFX", 2);
    WriteParam(ar, squeeze);
    WriteParam(ar, axis);
    WriteParam(ar, reverse);
    WriteParam(ar, followLevel);
    WriteParam(ar, angleOffset);
    return WriteBody(ar);
}

bool DS_RotationFX::Read(DS_IOF_Archive& ar, std::uint32_t version)
{
    ReadParam(ar, squeeze);
    ReadParamDirect(ar, axis);
    ReadParamDirect(ar, reverse);
    if (version > 1) {
        ReadParamDirect(ar, followLevel);
        ReadParam(ar, angleOffset);
    }
    return DS_CentralBased::Read(ar, ar.ReadClassHeader());
}

void DS_RotationFX::Advance(float t)
{
    DS_FX_Constructor::Advance(t);
    const float e = reverse.value != 0 ? -1.0f : 1.0f;
    // When following the level, the angle is the level times the offset, so level 0 gives no turn.
    // Otherwise it is effect time plus the offset, negated when reversed; e.g. time 2 with offset
    // 0.5, reversed, gives -2.5.
    angle = followLevel.value != 0 ? e * Level() * angleOffset.result : (EffectTime() + angleOffset.result) * e;
}

D3DXMATRIX DS_RotationFX::Transform() const
{
    // No squeeze at all would divide by zero: it turns the picture unsqueezed.
    const float r = squeeze.result == 0.0f ? 1.0f : squeeze.result;
    D3DXMATRIX m, a, b, bm, t;
    D3DXMatrixRotationZ(&m, angle);
    // Multiplying one off-diagonal term by r and dividing the other by r squeezes the turn into an
    // ellipse while the determinant stays cos² + sin² = 1.
    m._12 *= r;
    m._21 /= r;
    D3DXMatrixRotationZ(&a, float(axis.value) * 3.1415927f / 180.0f);
    D3DXMatrixRotationZ(&b, float(axis.value) * (-3.1415927f) / 180.0f);
    // With row vectors, b, then the squeeze, then a turns back by the axis, squeezes and turns
    // forward again, so the squeeze lies along the tilted axis.
    D3DXMatrixMultiply(&bm, &b, &m);
    D3DXMatrixMultiply(&t, &bm, &a);
    return t;
}

void DS_RotationFX::Render(DS_ABRender& renderer)
{
    if (!effect) return;
    ID3DXEffect* e = effect.Get();
    const D3DXMATRIX t = Transform();
    SetFloats(e, "coord_transf", {t._11, t._12, t._21, t._22});
    const RenderContext* context = GetThreadRenderContext();
    const float w = context ? context->pictureWidth : 0.0f, h = context ? context->pictureHeight : 0.0f;
    const D3DXVECTOR3 o = MovedBy();
    SetFloats(e, "offset", {DivOrZero(-(centre.value.x + o.x), w), DivOrZero(-(centre.value.y + o.y), h)});
    // Only timing mode 1 fades the alpha with the level; every other mode keeps it at 1.
    SetFloats(e, "mix_color", {1.0f, 1.0f, 1.0f, timing.mode.value == 1 ? Level() : 1.0f});
    DrawWithEffect(renderer);
}

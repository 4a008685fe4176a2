/*
 * Builds, stores and draws the water effect. Both construction and copying register a callback, so
 * any change to the direction recomputes its unit vector. AcquireEffect binds the bump image's
 * current frame before the base effect, and Advance refreshes the rotating bump transform on each
 * tick. Render uploads that transform together with the surface shape, the drifts, the light and
 * the tint.
 */
#include "background/effects/water_fx.h"

#include <cmath>

#include "framework/archive/archive.h"
#include "framework/params/param_io.h"
#include "player/resources/doc_res_manager.h"
#include "player/resources/file_link_io.h"

DS_WaterFX::DS_WaterFX()
{
    effectLink = DS_HLSLEffectFile(kModule, 90);
    InitSlider(speed, 0.02f, 0.0f, 50u);
    scale.Set(30u, nullptr);
    InitSlider(pFactor, 0.0001f, 0.0f, 20u);
    InitSlider(bumpScale, 0.001f, 0.0f, 20u);
    InitSlider(drift2, 0.00025f, 0.0f, 20u);
    InitSlider(drift1, 0.0005f, 0.001f, 20u);
    InitSlider(shadows, 0.01f, 0.0f, 0u);
    InitSlider(lightHeight, 0.1f, 0.0f, 0u);
    Watch();
    UpdateDirection();
}

DS_WaterFX::DS_WaterFX(const DS_WaterFX& other)
    : DS_FX_Constructor(other),
      pFactor(other.pFactor),
      bumpScale(other.bumpScale),
      drift2(other.drift2),
      drift1(other.drift1),
      direction(other.direction),
      shadows(other.shadows),
      lightHeight(other.lightHeight),
      colour(other.colour),
      bumpImage(other.bumpImage)
{
    // The members are listed one by one so that bumpTexture and controls_ start empty; the array
    // is copied element by element, and Watch binds fresh callbacks to this copy.
    std::copy(other.bumpTransform, other.bumpTransform + 4, bumpTransform);
    Watch();
    UpdateDirection();
}

void DS_WaterFX::Watch()
{
    auto control = std::make_unique<SmartCalbackCtrl<DS_WaterFX>>(&DS_WaterFX::UpdateDirection, this, &direction);
    direction.AddControl(control.get());
    controls_.Add(std::move(control));
}

void DS_WaterFX::UpdateDirection()
{
    D3DXMATRIX m;
    // The direction in degrees turns the unit x vector; e.g. 90 gives about (0, 1), and the
    // default 40 gives about (0.766, 0.643).
    D3DXMatrixRotationZ(&m, float(direction.value) * 3.1415927f / 180.0f);
    const D3DXVECTOR4 unit(1.0f, 0.0f, 0.0f, 0.0f);
    D3DXVec4Transform(&directionVector, &unit, &m);
}

bool DS_WaterFX::Save(DS_IOF_Archive& ar)
{
    ar.WriteClassHeader(u"DS_WaterFX", 1);
    WriteParam(ar, pFactor);
    WriteParam(ar, bumpScale);
    WriteParam(ar, drift2);
    WriteParam(ar, drift1);
    WriteParam(ar, direction);
    WriteParam(ar, shadows);
    WriteParam(ar, lightHeight);
    WriteParam(ar, colour);
    if (DS_DocResManager* document = GetCurrentDocResManager()) document->AddImageLinkToSaveTables(bumpImage);
    ar.WriteWString(bumpImage.path);
    ar.WriteUInt64(static_cast<std::uint64_t>(bumpImage.id));
    return WriteBody(ar);
}

bool DS_WaterFX::Read(DS_IOF_Archive& ar, std::uint32_t version)
{
    (void)version;
    ReadParam(ar, pFactor);
    ReadParam(ar, bumpScale);
    ReadParam(ar, drift2);
    ReadParam(ar, drift1);
    ReadParamDirect(ar, direction);
    ReadParam(ar, shadows);
    ReadParam(ar, lightHeight);
    colour.value = ar.ReadDword();
    ReadImageFileLink(ar, bumpImage);
    return DS_FX_Constructor::Read(ar, ar.ReadClassHeader());
}

void DS_WaterFX::AcquireEffect(IDirect3DTexture9* mask)
{
    IDirect3DTexture9* bump = nullptr;
    if (DS_DocResManager* document = GetCurrentDocResManager()) {
        const LinkTextureSet& set = document->GetLinkTextures(bumpImage);
        // A current frame index past the end leaves bump null, so bumpTexture ends up empty
        // instead of reading past the frames.
        if (set.currentFrame < set.frames.size()) bump = set.frames[set.currentFrame].Get();
    }
    bumpTexture = ComPtr<IDirect3DTexture9>::Share(bump);
    DS_FX_Constructor::AcquireEffect(mask);
}

void DS_WaterFX::Advance(float t)
{
    DS_FX_Constructor::Advance(t);
    // The angle is effect time times 4.5, so time 1 gives 4.5 radians; the four entries are
    // bumpScale times the rotation matrix, rows first.
    const double angle = double(EffectTime() * 0.5f * 9.0f);
    const float k = bumpScale.result;
    const float c = float(std::cos(angle)), s = float(std::sin(angle));
    bumpTransform[0] = k * c;
    bumpTransform[1] = -(k * s);
    bumpTransform[2] = k * s;
    bumpTransform[3] = k * c;
}

void DS_WaterFX::Render(DS_ABRender& renderer)
{
    if (!effect) return;
    ID3DXEffect* e = effect.Get();
    e->SetTexture("BumpMap", bumpTexture.Get());
    e->SetFloatArray("BampTrans", bumpTransform, 4);
    // A factor of 0 or 1 uploads infinities here; the source is written to draw through them.
    const float a = pFactor.result;
    // ratio = 2 / a - 1; e.g. a = 0.5 gives ratio 3, P1 = (-0.5, -1, -0.5) and a middle P2 term of
    // (sqrt 3 + 3) / 2 ≈ 2.366.
    const float ratio = 2.0f / a - 1.0f;
    SetFloats(e, "P1", {a - 1.0f, -1.0f, a - 1.0f});
    SetFloats(e, "P2", {1.0f, (std::sqrt(ratio) + ratio) / (ratio - 1.0f), 1.0f});
    e->SetFloat("Time", EffectTime() * 2.0f);
    const float q1 = -0.5f / drift1.result, q2 = drift2.result * -0.5f;
    SetFloats(e, "Direction1", {directionVector.x * q1, directionVector.y * q1});
    SetFloats(e, "Direction2", {directionVector.x * q2, directionVector.y * q2});
    e->SetFloat("Shadows", shadows.result);
    // The half vector starts at (1, 2, lightHeight) and is normalised; e.g. height 2 gives (1/3,
    // 2/3, 2/3).
    D3DXVECTOR3 half(1.0f, 2.0f, lightHeight.result);
    D3DXVec3Normalize(&half, &half);
    SetFloats(e, "Vhalf", {half.x, half.y, half.z});
    const COLORREF c = colour.value;
    // A COLORREF keeps red in the low byte, then green, then blue; each byte is scaled into 0 to
    // 1.
    SetFloats(e, "Color", {float(c & 0xFF) / 255.0f, float((c >> 8) & 0xFF) / 255.0f, float((c >> 16) & 0xFF) / 255.0f});
    DrawWithEffect(renderer);
}

/*
 * Implements three distortions about the line through the centre: the perspective tip, the
 * stretch, and the turn. Each acquires through AcquireWithLineGrid, and each Read takes its own
 * fields before handing the rest of the record to its base. All three draw through
 * DrawWithEffectMoved, so in blend mode 0 their grid follows the offset where IsOffsetMovable
 * allows. The tip and the stretch refresh the lines in Advance after the clock. The turn uploads
 * rotation matrices about lineDirection and the centre on every Render.
 */
#include "background/effects/line_distortions_fx.h"

#include <algorithm>
#include <cmath>

#include "framework/archive/archive.h"
#include "framework/params/param_io.h"

void AcquireWithLineGrid(DS_LineBased& fx, IDirect3DTexture9* mask)
{
    // The qualified call skips virtual dispatch. Otherwise an AcquireEffect override that calls
    // this helper would call itself.
    fx.DS_LineBased::AcquireEffect(mask);
    fx.quadMesh.SetGrid(2, 2);
    // UpdateQuad runs after SetGrid, so the new 2 x 2 grid is filled from the area.
    fx.UpdateQuad();
}

// ---- DS_PerspectiveFX

DS_PerspectiveFX::DS_PerspectiveFX()
{
    InitSlider(speed, 0.02f, 0.0f, 1u);
    InitSlider(forwardTilt, 0.002f, 0.0f, 0u);
    InitSlider(backTilt, 0.002f, 0.0f, 0u);
    InitSlider(depthAmplitude, 10.0f, 0.0f, 0u);
}

bool DS_PerspectiveFX::Save(DS_IOF_Archive& ar)
{
    ar.WriteClassHeader(u"DS_PerspectiveFX", 3);
    WriteParam(ar, forwardTilt);
    WriteParam(ar, depthAmplitude);
    WriteParam(ar, motionType);
    WriteParam(ar, backTilt);
    return DS_LineBased::WriteBody(ar);
}

bool DS_PerspectiveFX::Read(DS_IOF_Archive& ar, std::uint32_t version)
{
    ReadParam(ar, forwardTilt);
    ReadParam(ar, depthAmplitude);
    if (version >= 2) {
        ReadParamDirect(ar, motionType);
        if (version >= 3) ReadParam(ar, backTilt);
    } else {
        std::int32_t which = 0;
        ar.ReadInt(which);
        // The back tilt copies the forward tilt's value before either is zeroed. Which 0 keeps
        // only the forward tilt, 1 keeps only the back tilt, and any other value keeps both equal.
        backTilt.Set(forwardTilt.value, nullptr);
        motionType.value = 3;
        if (which == 0) backTilt.Set(0u, nullptr);
        if (which == 1) forwardTilt.Set(0u, nullptr);
    }
    return DS_LineBased::Read(ar, ar.ReadClassHeader());
}

void DS_PerspectiveFX::Advance(float t)
{
    DS_FX_Constructor::Advance(t);
    UpdateLines();
}

void DS_PerspectiveFX::Render(DS_ABRender& renderer)
{
    if (!effect) return;
    UploadLineParams(renderer);
    float b = forwardTilt.result, c = backTilt.result, a = 0.0f;
    const int type = motionType.value;
    if (type == 0) {
        c = 0.0f;
        a = 1.0f;
    } else if (type < 2) {
        b = 0.0f;
        a = -1.0f;
    } else {
        a = Waveform(type);
    }
    // Both tilts are divided by the larger one and m restores the scale at the end. For example,
    // forward 0.4 and back 0.2 give m 0.4, b 1 and c 0.5. If both tilts are 0, m is 0 and nothing
    // is divided.
    const float m = std::max(b, c);
    if (m > 0.0f) {
        b /= m;
        c /= m;
    }
    // The angle runs from -c (a = -1) to b (a = 1), times the level. With b 1, c 0.5 and a 1 at
    // level 1, x is 1.
    const float x = float(double(Level()) * double((b + c) / 2.0f * a + (b - c) / 2.0f));
    // The amplitude is 0 at x 0 and otherwise negative. With x 1 and m 0.4 it is about -0.184, and
    // "p_amplitude" is about 3.37 times the depth amplitude.
    effect->SetFloat("amplitude", (std::fabs(std::cos(x)) - 1.0f) * m);
    effect->SetFloat("p_amplitude", std::sin(x) * depthAmplitude.result * m * 10.0f);
    DrawWithEffectMoved(renderer);
}

// ---- DS_StretchFX

DS_StretchFX::DS_StretchFX()
{
    InitSlider(speed, 0.05f, 0.0f, 1u);
    InitSlider(stretch, 0.01f, 0.0f, 0u);
    InitSlider(compress, 0.01f, 0.0f, 0u);
}

bool DS_StretchFX::Save(DS_IOF_Archive& ar)
{
    ar.WriteClassHeader(u"DS_StretchFX", 1);
    WriteParam(ar, motionType);
    WriteParam(ar, stretch);
    WriteParam(ar, compress);
    return DS_LineBased::WriteBody(ar);
}

bool DS_StretchFX::Read(DS_IOF_Archive& ar, std::uint32_t version)
{
    (void)version;
    ReadParamDirect(ar, motionType);
    ReadParam(ar, stretch);
    ReadParam(ar, compress);
    return DS_LineBased::Read(ar, ar.ReadClassHeader());
}

void DS_StretchFX::Advance(float t)
{
    DS_FX_Constructor::Advance(t);
    const int type = motionType.value;
    const float c = type == 0 ? -compress.result : type >= 2 ? Swing(type, stretch.result, compress.result) : stretch.result;
    // The amplitude is fixed here, in Advance; Render uploads whatever the last Advance produced.
    amplitude = c * Level();
    UpdateLines();
}

void DS_StretchFX::Render(DS_ABRender& renderer)
{
    if (!effect) return;
    UploadLineParams(renderer);
    effect->SetFloat("amplitude", amplitude);
    DrawWithEffectMoved(renderer);
}

// ---- DS_TurnFX

DS_TurnFX::DS_TurnFX()
{
    InitSlider(speed, 0.02f, 0.0f, 50u);
    InitSlider(backTurn, 0.004f, 0.0f, 50u);
    InitSlider(forwardTurn, 0.004f, 0.0f, 50u);
}

bool DS_TurnFX::Save(DS_IOF_Archive& ar)
{
    ar.WriteClassHeader(u"DS_TurnFX", 1);
    return DS_PerspectiveBased::WriteBody(ar);
}

bool DS_TurnFX::Read(DS_IOF_Archive& ar, std::uint32_t version)
{
    (void)version;
    return DS_PerspectiveBased::Read(ar, ar.ReadClassHeader());
}

void DS_TurnFX::Render(DS_ABRender& renderer)
{
    if (!effect) return;
    SetCommonParams(renderer);
    ID3DXEffect* e = effect.Get();
    UploadRotationMatrices(renderer, e, float(lineDirection.value), centre.value);
    float lo = -backTurn.result, hi = forwardTurn.result, w = 0.0f;
    const int type = motionType.value;
    // Type 0 turns back, so turn is -backTurn. Type 1 or negative turns forward, so turn is
    // forwardTurn.
    if (type == 0) {
        hi = 0.0f;
        w = -1.0f;
    } else if (type < 2) {
        lo = 0.0f;
        w = 1.0f;
    } else {
        w = Waveform(type);
    }
    // Maps w from -1..1 onto the range from -backTurn to forwardTurn. For example, back 0.2 and
    // forward 0.6 with w 0 give 0.2.
    const float turn = (hi - lo) * (w + 1.0f) / 2.0f + lo;
    // A distance of 0 uploads 0, as every value divided by it does.
    SetFloats(e, "PerspectivePrm", {Level() * turn, DivOrZero(1.0f, distance.result)});
    DrawWithEffectMoved(renderer);
}

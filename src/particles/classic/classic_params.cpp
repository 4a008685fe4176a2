/*
 * Holds a classic particle system's settings and the run-time resources built from them. Read
 * takes a stored body of any version and Save always writes the version-11 layout in the same
 * field order. After loading, LoadTextures and LoadEffects fetch the frame sets, the particle
 * effect and, for glowing blocks, a blur surface from the current document. Each frame
 * AdvanceClocks moves the two speed clocks and the frame sets. InitParticle prepares every new
 * particle from the settings, and AlphaAt and SizeFactor are read back when its quad is built.
 */
#include "particles/classic/classic_params.h"

#include <cmath>

#include "framework/archive/archive.h"
#include "framework/helpers/math_helpers.h"
#include "framework/params/param_io.h"
#include "particles/classic/colour_routine.h"
#include "particles/classic/float_routines.h"
#include "particles/classic/legacy_links.h"
#include "particles/classic/life_routines.h"
#include "particles/classic/motion_routines.h"
#include "platform/d3dx9/textures/d3dx9_textures.h"
#include "platform/win32/crt_rand.h"
#include "player/render/blur_surface.h"
#include "player/resources/doc_res_manager.h"
#include "player/resources/file_link_io.h"
#include "player/resources/zqi_doc_res_manager.h"

namespace {
// The scale is stored and the derived value recomputed before the stored value is set.
void Scale(UINTSclaleTo<float>& slider, float scale, unsigned int value)
{
    slider.scale = scale;
    slider.Recompute();
    slider.Set(value, nullptr);
}

// A value stored without announcing it; its derived value still follows it.
void ReadSliderDirect(DS_IOF_Archive& ar, UINTSclaleTo<float>& slider)
{
    ReadParamDirect(ar, slider);
    slider.Recompute();
}
}  // namespace

ClassicParticleSettings::ClassicParticleSettings()
{
    // Defaults are set on a scale of their own per slider: frame speed 1, glow brightness 100,
    // both wobble amplitudes 50, the rest 0.
    Scale(frameSpeed, 0.01f, 1);
    Scale(sizeJitter, 0.01f, 0);
    Scale(alphaJitter, 0.01f, 0);
    Scale(spinSpeed, 0.05f, 0);
    Scale(glowBrightness, 0.02f, 100);
    Scale(gravity, 5.0f, 0);
    Scale(drag, 0.01f, 0);
    for (OscillationBlock* wobble : {&directionWobble, &normalWobble}) Scale(wobble->amplitude, 1.0f, 50);
}

ClassicParticleParams::ClassicParticleParams() = default;

// Only the settings base is copied, so a copy has no sets, effect or blur surface and needs
// LoadTextures and LoadEffects of its own.
ClassicParticleParams::ClassicParticleParams(const ClassicParticleParams& other) : ClassicParticleSettings(other) {}

ClassicParticleParams::~ClassicParticleParams()
{
    // Passing null under the surface's name clears its entry in blurDocument, the manager recorded
    // when the surface was made.
    if (blur && blurDocument) blurDocument->SetLosable(blur->Name(), nullptr);
}

std::uint32_t ClassicParticleParams::GridColumns() const
{
    // A stored count of 0 reads as one column, so DrawAtlasCell never takes a modulo or divides by
    // zero.
    return textures.value.gridColumns == 0 ? 1 : textures.value.gridColumns;
}

std::uint32_t ClassicParticleParams::GridRows() const
{
    return textures.value.gridRows == 0 ? 1 : textures.value.gridRows;
}

// Each group of fields is read only from the version that added it; fields of later versions keep
// their defaults.
void ClassicParticleParams::Read(DS_IOF_Archive& ar, std::int32_t v)
{
    // Version 7 and later store named texture links; older bodies are converted from the legacy
    // image links.
    if (v >= 7)
        ReadNamedFileLinkData(ar, textures.value);
    else
        ReadLegacyImageLinks(ar, textures.value);
    ReadFileLink(ar, effectLink);
    ReadParam(ar, frameSpeed);
    ReadParamDirect(ar, frameDirection);
    ReadParamDirect(ar, verticalFlip);
    ReadParamDirect(ar, horizontalFlip);
    ReadParamDirect(ar, particleSize);
    if (v >= 11) {
        ReadParticleColorParams(ar, colour);
    } else {
        ReadLegacyColour(ar, colour);
        // A body of version 0 or 1 ends after the colour: envelopes, jitter, spin and technique
        // keep their defaults.
        if (v <= 1) return;
    }
    ReadParam(ar, sizeEnvelope.fadeInEnd);
    ReadParam(ar, sizeEnvelope.fadeOutStart);
    ReadParam(ar, alphaEnvelope.fadeInEnd);
    ReadParam(ar, alphaEnvelope.fadeOutStart);
    ReadParam(ar, sizeJitter);
    ReadParam(ar, alphaJitter);
    ReadParamDirect(ar, spinDirection);
    ReadParam(ar, spinSpeed);
    // Stored without an announcement like the others read direct, but recomputed so its derived
    // result matches the loaded value.
    ReadSliderDirect(ar, spinJitter);
    ReadParamDirect(ar, technique);
    if (v >= 3) {
        ReadParam(ar, sizeEnvelope.startLevel);
        ReadParam(ar, sizeEnvelope.endLevel);
        ReadParam(ar, alphaEnvelope.startLevel);
        // The alpha end level has no place of its own: the start level comes twice.
        ReadParam(ar, alphaEnvelope.startLevel);
    }
    if (v >= 4) {
        ReadParamDirect(ar, orientation);
        ReadParamDirect(ar, startAngle);
        ReadParamDirect(ar, startAngleSpread);
    } else {
        // Before version 4 there was no orientation: a non-zero spin speed chooses spin (2),
        // otherwise the particle's own matrix alone (0).
        orientation.Assign(spinSpeed.value != 0 ? 2 : 0);
        startAngle.Assign(0u);
        startAngleSpread.Assign(0u);
    }
    if (v >= 5) {
        ReadParamDirect(ar, glowMode);
        ReadParamDirect(ar, glowBlur);
        // The glow colour is a raw dword, not a parameter record.
        glowColour.Assign(ar.ReadDword());
        ReadParam(ar, glowBrightness);
        ReadParamDirect(ar, glowPasses);
    }
    if (v >= 6) {
        // The stored effect link is read into a local only so the fields after it stay aligned.
        DS_HLSLEffectFile dropped;
        ReadFileLink(ar, dropped);
    }
    if (v >= 8) {
        ReadOscillationBlock(ar, alphaOscillation);
        ReadOscillationBlock(ar, sizeOscillation);
    }
    if (v >= 9) {
        // The flag bits choose physics, filtered textures, own size, own alpha and wobble.
        flags = ar.ReadInt();
        ReadParamDirect(ar, gravityDirection);
        ReadParam(ar, gravity);
        ReadParam(ar, drag);
    }
    if (v >= 10) {
        ReadOscillationBlock(ar, directionWobble);
        ReadOscillationBlock(ar, normalWobble);
    }
}

void ClassicParticleParams::Save(DS_IOF_Archive& ar) const
{
    // The same order as Read at version 11: named texture links, the alpha start level twice, and
    // in place of the dropped link the module name and blur effect id that version 6 and later
    // read back.
    WriteNamedFileLinkData(ar, textures.value);
    WriteFileLink(ar, effectLink);
    WriteParam(ar, frameSpeed);
    WriteParam(ar, frameDirection);
    WriteParam(ar, verticalFlip);
    WriteParam(ar, horizontalFlip);
    WriteParam(ar, particleSize);
    WriteParticleColorParams(ar, colour);
    WriteParam(ar, sizeEnvelope.fadeInEnd);
    WriteParam(ar, sizeEnvelope.fadeOutStart);
    WriteParam(ar, alphaEnvelope.fadeInEnd);
    WriteParam(ar, alphaEnvelope.fadeOutStart);
    WriteParam(ar, sizeJitter);
    WriteParam(ar, alphaJitter);
    WriteParam(ar, spinDirection);
    WriteParam(ar, spinSpeed);
    WriteParam(ar, spinJitter);
    WriteParam(ar, technique);
    WriteParam(ar, sizeEnvelope.startLevel);
    WriteParam(ar, sizeEnvelope.endLevel);
    WriteParam(ar, alphaEnvelope.startLevel);
    WriteParam(ar, alphaEnvelope.startLevel);
    WriteParam(ar, orientation);
    WriteParam(ar, startAngle);
    WriteParam(ar, startAngleSpread);
    WriteParam(ar, glowMode);
    WriteParam(ar, glowBlur);
    ar.WriteDword(glowColour.value);
    WriteParam(ar, glowBrightness);
    WriteParam(ar, glowPasses);
    ar.WriteWString(u"vantorix.dll");
    ar.WriteUInt64(std::uint64_t(kGlowBlurEffectId));
    WriteOscillationBlock(ar, alphaOscillation);
    WriteOscillationBlock(ar, sizeOscillation);
    ar.WriteInt(flags);
    WriteParam(ar, gravityDirection);
    WriteParam(ar, gravity);
    WriteParam(ar, drag);
    WriteOscillationBlock(ar, directionWobble);
    WriteOscillationBlock(ar, normalWobble);
}

void ClassicParticleParams::LoadTextures()
{
    // Cleared first so a reload replaces the sets; with no current document the block keeps none
    // and FirstSet returns null.
    sets.clear();
    DS_DocResManager* document = GetCurrentDocResManager();
    if (!document) return;
    // kFlagFilteredTextures picks the D3DX default filter; otherwise frames load unfiltered.
    const DWORD filter = (flags & kFlagFilteredTextures) ? D3DX_DEFAULT : D3DX_FILTER_NONE;
    // One frame set per link, in link order; quads and drawing use only the first.
    for (const DS_ImageFileLink& link : textures.value.links) sets.push_back(document->GetTextureFrameSet(link, filter));
}

void ClassicParticleParams::LoadEffects()
{
    DS_DocResManager* document = GetCurrentDocResManager();
    // Without a document the effect is null, and Draw then reports it and draws nothing.
    effect = document ? document->GetEffect(effectLink) : nullptr;
    if (glowMode.value <= 0) return;
    // An earlier surface leaves its document's registry before it is replaced.
    if (blur && blurDocument) blurDocument->SetLosable(blur->Name(), nullptr);
    // The thread's manager is recorded, which may differ from document; the destructor clears the
    // entry there.
    blurDocument = GetThreadDocResManager();
    blur = std::make_unique<ZQI_BlurSurface>();
    // The blur reduction follows glowBlur's stored value before the surface is sized to the
    // context.
    blur->reductionPercent.Assign(glowBlur.value);
    blur->ResizeToContext();
    if (document) blur->effect = document->GetEffect(DS_FileLink3(u"vantorix.dll", kGlowBlurEffectId));
}

void ClassicParticleParams::AdvanceClocks(float t)
{
    // Both clocks advance by t; frame direction 0 steps every set forward by frameSpeed.total, any
    // other value backward.
    frameSpeed.Advance(t);
    spinSpeed.Advance(t);
    for (TextureFrameSet& set : sets) {
        if (frameDirection.value == 0)
            set.StepForward(frameSpeed.total);
        else
            set.StepBackward(frameSpeed.total);
    }
}

void ClassicParticleParams::DrawAtlasCell(CtrlParticle& p) const
{
    const std::uint32_t nc = GridColumns(), nr = GridRows();
    // Column first, then row, each a fresh crt::rand draw: in a 4 by 2 grid column 3, row 1 gives
    // scales 0.25, 0.5 and offsets 0.75, 0.5.
    const std::uint32_t column = std::uint32_t(crt::rand()) % nc;
    const std::uint32_t row = std::uint32_t(crt::rand()) % nr;
    p.atlas[0] = 1.0f / float(nc);
    p.atlas[1] = 1.0f / float(nr);
    p.atlas[2] = float(column) / float(nc);
    p.atlas[3] = float(row) / float(nr);
}

void ClassicParticleParams::InitParticle(CtrlParticle& p, RoutineHolder life)
{
    // The life routine is set before the colour routine is added and run at once, because the
    // colour position reads the life length.
    DrawAtlasCell(p);
    if (life) p.SetLifeRoutine(std::move(life));
    p.AddRoutine(RoutineHolder(new IPR_Color(&colour, RandomUnit())), true);
    const float j = spinJitter.result;
    // For a draw u, r = u(1 - j) + j: with j 0.25 and u 0.5, 0.5 x 0.75 + 0.25 = 0.625.
    const float r = RandomUnit() * (1.0f - j) + j;
    p.SizeValue() = RandomUnit();
    p.AlphaValue() = RandomUnit();
    // Direction 2 picks the sign from the parity of a rand draw; any other stored value leaves the
    // spin factor untouched.
    switch (spinDirection.value) {
    case 0: p.SpinFactor() = r; break;
    case 1: p.SpinFactor() = -r; break;
    case 2: p.SpinFactor() = (crt::rand() % 2 == 0) ? r : -r; break;
    default: break;
    }
    const float start = float(startAngle.value), spread = float(startAngleSpread.value);
    // The start angle spreads by up to spread either way: start 30, spread 10 and a draw of 0.25
    // give 30 + 5 - 10 = 25 degrees, negated and turned into radians.
    D3DXMatrixRotationZ(&p.matrix, -(start + RandomUnit() * 2.0f * spread - spread) * D3DX_PI / 180.0f);
    // Alpha and size oscillations attach around one, the wobbles around zero, and the wobbles only
    // with kFlagWobble.
    alphaOscillation.AttachRoutineAroundOne(CtrlParticle::kChannelAlpha, p);
    sizeOscillation.AttachRoutineAroundOne(CtrlParticle::kChannelSize, p);
    if (flags & kFlagWobble) {
        directionWobble.AttachRoutineAroundZero(CtrlParticle::kChannelAlong, p);
        normalWobble.AttachRoutineAroundZero(CtrlParticle::kChannelAcross, p);
    }
    if (flags & kFlagPhysics) {
        // Direction 1 accelerates along +y, 2 along -y, other values leave acceleration as it is;
        // drag is added only above 0 and not run at once.
        if (gravityDirection.value == 1) p.acceleration = D3DXVECTOR3(0, gravity.result, 0);
        if (gravityDirection.value == 2) p.acceleration = D3DXVECTOR3(0, -gravity.result, 0);
        if (drag.result > 0.0f) p.AddRoutine(RoutineHolder(new IPR_AirResist(drag.result)), false);
    }
}

namespace {
// The envelope's shape over the life: the life routine's length, or 1 s without one; a
// lifetime that is not above 0 keeps the base.
float OverLife(const CtrlParticle& p, const FadeEnvelopeParams& envelope, float base)
{
    float life = 1.0f;
    if (const IPR_ConstantAge* age = p.LifeAge()) {
        life = age->Lifetime();
        if (!(life > 0.0f)) return base;
    }
    // Age 0.5 s in a 2 s lifetime applies the envelope at 0.25.
    return envelope.Apply(base, p.Age() / life);
}
}  // namespace

float ClassicParticleParams::AlphaAt(const CtrlParticle& p) const
{
    // kFlagOwnAlpha returns the particle's stored value as is, skipping jitter, channel and
    // envelope.
    if (flags & kFlagOwnAlpha) return p.floats[CtrlParticle::kAlpha];
    // Jitter 0.4 with a stored 0.5 gives 1 - 0.2 = 0.8, times the alpha channel of this step.
    const float base = (1.0f - alphaJitter.result * p.floats[CtrlParticle::kAlpha]) * p.Channel(CtrlParticle::kChannelAlpha);
    return OverLife(p, alphaEnvelope, base);
}

float ClassicParticleParams::SizeFactor(const CtrlParticle& p) const
{
    // kFlagOwnSize returns the stored value; otherwise the same jitter, channel and envelope
    // shaping as alpha.
    if (flags & kFlagOwnSize) return p.floats[CtrlParticle::kSize];
    const float base = (1.0f - sizeJitter.result * p.floats[CtrlParticle::kSize]) * p.Channel(CtrlParticle::kChannelSize);
    return OverLife(p, sizeEnvelope, base);
}

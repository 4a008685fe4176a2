/*
 * Implements the aurora air brush: each stroke point becomes a band quad whose height, alpha and
 * sideways offset follow three sine waves along the stroke, each moved by its own clock. The quads
 * are rebuilt on attach and on every update. Drawing joins them into the mask and then composites
 * it. The nine wave sliders are stored as raw values in one fixed order that Save and Read share.
 */
#include "sprites/generators/aurora.h"

#include <cmath>

#include "framework/archive/archive.h"
#include "framework/params/param_io.h"
#include "sprites/generators/particles_obj.h"

DS_Aurora::DS_Aurora()
{
    for (MediaSpeedParam* clock : {&waveSpeed1, &waveSpeed2, &waveSpeed3}) InitGeneratorSlider(*clock, 0.03f, 0.0f, 1u);
    InitGeneratorSlider(heightAmplitude, 0.01f, 0.0f, 0u);
    InitGeneratorSlider(alphaAmplitude, 0.01f, 0.0f, 0u);
    InitGeneratorSlider(swayAmplitude, 1.0f, 0.0f, 0u);
    // Wavelengths are at least 1, so the wave position is never divided by zero.
    for (UINTSclaleTo<float>* length : {&heightWavelength, &alphaWavelength, &swayWavelength})
        InitGeneratorSlider(*length, 1.0f, 1.0f, 0u);
}

void DS_Aurora::Attach(DS_ParticlesObj& object)
{
    DS_AirBrush::Attach(object);
    CreateMaskTarget();
    BuildQuads();
}

void DS_Aurora::Update(float t, DS_ParticlesObj& object)
{
    (void)object;
    for (MediaSpeedParam* clock : {&waveSpeed1, &waveSpeed2, &waveSpeed3}) clock->Advance(t);
    // Rebuilding on each update is what animates the bands: the clocks' totals shift each wave's
    // phase.
    BuildQuads();
}

void DS_Aurora::AddStrokePoint(const D3DXVECTOR3& position, float a, float b, float c, float d)
{
    if (!HasRoomForOnePoint()) return;
    GeneratorParticle p(position);
    p.channels[GeneratorParticle::kSize] = a;
    p.channels[GeneratorParticle::kAlpha] = b;
    p.channels[GeneratorParticle::kAngle] = c;
    p.channels[GeneratorParticle::kLife] = d;
    // Unlike the base, this does not rebuild; the new point gets its quad on the next Update.
    strokePoints.push_back(std::move(p));
}

void DS_Aurora::BuildQuads()
{
    if (!runtime) return;
    runtime->SetQuadCount(0, strokePoints.size());
    if (!runtime->LockBatch(0)) return;
    // Degrees to radians: a direction of 90 gives d of about (0, 1, 0), so the sway moves quads
    // along y.
    const float direction = float(swayDirection.value) * 3.1415927f / 180.0f;
    const D3DXVECTOR3 d(std::cos(direction), std::sin(direction), 0.0f);
    const float width = float(brushSize.value);
    const std::size_t n = runtime->QuadCount(0);
    std::size_t i = 0;
    for (auto p = strokePoints.begin(); i < n; ++p, ++i) {
        // The life channel places the point along the waves; e.g. with heightAmplitude.result 0.5
        // and a sine of 1, k1 is 1.5, so a band height of 40 is drawn 60 high.
        const float w = p->channels[GeneratorParticle::kLife];
        const float k1 = 1.0f + heightAmplitude.result * std::sin(w / heightWavelength.result + waveSpeed1.total);
        const float k2 = 1.0f + alphaAmplitude.result * std::sin(w / alphaWavelength.result + waveSpeed2.total);
        const float s = swayAmplitude.result * std::sin(w / swayWavelength.result + waveSpeed3.total);
        // The sway moves the quad only; the point stays where the editor put it.
        const D3DXVECTOR3 at = p->position;
        p->position += d * s;
        // The band's width is the brush size, and k2 goes in as the quad's level, scaling its
        // alpha.
        runtime->AddRotatedParticleQuad(i, *p, width, float(bandHeight.value) * k1, k2, firstColour);
        p->position = at;
    }
    runtime->UnlockBatch(0);
}

std::array<UINTSclaleTo<float>*, 9> DS_Aurora::StoredSliders()
{
    // Save and Read both walk this list, so its order is the stored order; reordering it would
    // load stored values into the wrong sliders.
    return {&waveSpeed1, &heightAmplitude, &heightWavelength, &waveSpeed2, &alphaAmplitude,
            &alphaWavelength, &waveSpeed3, &swayAmplitude, &swayWavelength};
}

void DS_Aurora::Draw(DS_ABRender& renderer, DS_ParticlesObj& object)
{
    DrawJoinMasked(0, renderer, object);
    CompositeMask(renderer);
}

bool DS_Aurora::Save(DS_IOF_Archive& ar)
{
    ar.WriteClassHeader(u"DS_Aurora", kVersion);
    WriteParam(ar, bandHeight);
    for (const UINTSclaleTo<float>* v : StoredSliders())
        ar.WriteUInt(v->value);
    WriteParam(ar, swayDirection);
    return WriteAirBrushLevel(ar);
}

bool DS_Aurora::Read(DS_IOF_Archive& ar, std::uint32_t version)
{
    (void)version;
    ReadParamDirect(ar, bandHeight);
    for (UINTSclaleTo<float>* v : StoredSliders())
        v->Set(ar.ReadUInt(), nullptr);
    ReadParamDirect(ar, swayDirection);
    // The air-brush level's header follows the sway direction and goes to that level's reader.
    return DS_AirBrush::Read(ar, ar.ReadClassHeader());
}

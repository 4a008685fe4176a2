/*
 * A generator that keeps no particles: Update only advances its own clock, and Draw hands that
 * clock's total, a frequency and two magnitudes to the effect's Main technique, which draws batch
 * 0. Save and Read keep the same order: four slider values, then the single-rect level.
 */
#include "sprites/generators/plant.h"

#include "framework/archive/archive.h"
#include "player/compositor/ds_2d_light.h"
#include "sprites/generators/particles_obj.h"

DS_Plant::DS_Plant()
{
    // At these scales, value 1 gives a clock rate of 0.02, and the frequency and magnitudes start
    // at 0.
    InitGeneratorSlider(plantSpeed, 0.02f, 0.0f, 1u);
    InitGeneratorSlider(frequency, 0.1f, 0.0f, 0u);
    InitGeneratorSlider(wMagnitude, 0.002f, 0.0f, 0u);
    InitGeneratorSlider(bMagnitude, 0.002f, 0.0f, 0u);
}

void DS_Plant::Update(float t, DS_ParticlesObj& object)
{
    (void)object;
    plantSpeed.Advance(t);
}

void DS_Plant::Draw(DS_ABRender& renderer, DS_ParticlesObj& object)
{
    ID3DXEffect* e = effect.Get();
    // Nothing is drawn without an effect or at least one batch.
    if (!e || object.BatchCount() == 0) return;
    // The colour is white; its alpha follows the time line's level only in timing mode 1 and is 1
    // otherwise.
    const float colour[4] = {1.0f, 1.0f, 1.0f, timing.mode.value == 1 ? Level() : 1.0f};
    e->SetTechnique("Main");
    e->SetTexture("Texture", CurrentTexture(0));
    // The effect's time is the plant's own accumulated clock, so the speed slider changes how fast
    // it runs.
    e->SetFloat("Time", plantSpeed.total);
    e->SetFloat("Frequency", frequency.result);
    e->SetFloat("WMagnitude", wMagnitude.result);
    e->SetFloat("BMagnitude", bMagnitude.result);
    e->SetFloatArray("color", colour, 4);
    Compositor(renderer).DrawIndexedQuads(object.Batch(0), &e, 0, static_cast<int>(object.QuadCount(0)));
}

bool DS_Plant::Save(DS_IOF_Archive& ar)
{
    ar.WriteClassHeader(u"DS_Plant", kVersion);
    ar.WriteUInt(plantSpeed.value);
    ar.WriteUInt(frequency.value);
    ar.WriteUInt(wMagnitude.value);
    ar.WriteUInt(bMagnitude.value);
    return WriteSingleRectLevel(ar);
}

bool DS_Plant::Read(DS_IOF_Archive& ar, std::uint32_t version)
{
    (void)version;
    plantSpeed.Set(ar.ReadUInt(), nullptr);
    frequency.Set(ar.ReadUInt(), nullptr);
    wMagnitude.Set(ar.ReadUInt(), nullptr);
    bMagnitude.Set(ar.ReadUInt(), nullptr);
    return DS_SingleRectGN::Read(ar, ar.ReadClassHeader());
}

/*
 * Runs the firefly system. The Brownian base moves the fireflies, the tracer sheds trail particles
 * around them, and each block builds its quads into its own batch of the shared runtime, with the
 * trails drawn first. Attach loads the tracer's pictures and effects and makes sure two batches
 * exist, which Update and Draw rely on. Reading a version-one record moves the first picture, the
 * colours and the effect into the trail block.
 */
#include "particles/classic/firefly.h"

#include "framework/archive/archive.h"
#include "particles/classic/particle_system_mech.h"
#include "player/compositor/ds_2d_light.h"

namespace {
constexpr std::uint8_t kTrailBatch = 0;
constexpr std::uint8_t kFireflyBatch = 1;
}  // namespace

std::unique_ptr<ZQI_ParticleSystemCtrl> ZQI_Firefly::Clone() const { return CloneSystem(*this); }

bool ZQI_Firefly::Save(DS_IOF_Archive& ar)
{
    ar.WriteClassHeader(u"ZQI_Firefly", kVersion);
    // The tracer goes before the base record, and Read takes them back in the same order.
    tracer.Save(ar);
    return ZQI_BrownAnimation::Save(ar);
}

bool ZQI_Firefly::Read(DS_IOF_Archive& ar, std::uint32_t version)
{
    tracer.Read(ar);
    // The conversion runs only after the base record is read, because it takes the firefly block's
    // pictures, colours and effect.
    const bool read = ZQI_BrownAnimation::Read(ar, ar.ReadClassHeader());
    if (version < 2) SplitVersionOnePictures();
    return read;
}

void ZQI_Firefly::SplitVersionOnePictures()
{
    ClassicParticleParams& trail = tracer.params;
    std::vector<DS_ImageFileLink>& own = params.textures.value.links;
    // A record with fewer than two pictures converts only those it has.
    if (!own.empty()) trail.textures.value.links = {own[0]};
    trail.colour.colours.Assign(params.colour.colours.value);
    trail.colour.mode.Assign(params.colour.mode.value);
    trail.colour.source.Assign(params.colour.source.value);
    trail.colour.translucency = params.colour.translucency;
    trail.effectLink.path = params.effectLink.path;
    trail.effectLink.id = params.effectLink.id;
    // Only the second picture stays with the fireflies; with a single picture the firefly block
    // keeps it as well as the trail.
    if (own.size() >= 2) own = {DS_ImageFileLink(own[1])};
}

int ZQI_Firefly::NeedsBackground()
{
    return (tracer.params.glowMode.value == 2 ? 1 : 0) + (params.glowMode.value == 2 ? 1 : 0);
}

void ZQI_Firefly::Attach(ZQI_ParticleSystemMech* runtime)
{
    ZQI_ParticleSystemCtrl::Attach(runtime);
    tracer.params.LoadTextures();
    tracer.params.LoadEffects();
    if (runtime) runtime->EnsureBatches(2);
    EnsureBrownCount();
}

void ZQI_Firefly::Update(float localTime)
{
    StepWanderers(localTime);
    const float size = float(params.particleSize.value);
    if (mech) params.BuildQuads(particles, *mech, size, kFireflyBatch);
    // The trails follow the fireflies just moved this step, at the firefly size.
    tracer.Update(particles, size, ownSpeed.step);
    if (mech) tracer.params.BuildQuads(tracer.particles, *mech, float(tracer.params.particleSize.value), kTrailBatch);
}

void ZQI_Firefly::Draw(DS_2D_Light& compositor, int* layersLeft)
{
    // Each glowing block reads the picture below it, so each starts a fresh layer.
    if (tracer.params.glowMode.value == 2 && layersLeft) compositor.SwitchLayer(*layersLeft, true);
    if (mech) tracer.params.Draw(*mech, kTrailBatch, compositor);
    if (params.glowMode.value == 2 && layersLeft) compositor.SwitchLayer(*layersLeft, true);
    if (mech) params.Draw(*mech, kFireflyBatch, compositor);
}

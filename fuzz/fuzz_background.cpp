// Background effects and light layers read from hostile bytes: every read ends in an object
// or a DS_Error, never reads past the bytes it was given, and what was read plays as a slide
// plays it on a small headless device: an effect as the object of a plain slide, a light
// layer as the slide's root layer (over the effect record that may follow it), its
// simulation run a few frames, drawn and saved.
#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <vector>

#include "background/background_readers.h"
#include "background/effects/fx_constructor.h"
#include "background/lights/fake_lake.h"
#include "background/lights/water_ring_light.h"
#include "framework/archive/archive_reader.h"
#include "framework/archive/byte_writer.h"
#include "player/compositor/ds_2d_light.h"
#include "player/player_readers.h"

#include "play_slide.h"

namespace {

void RunEffectClock(DS_FX_Constructor& description)
{
    std::unique_ptr<DS_FX_Constructor> clone = description.Clone();
    for (int frame = 0; frame < 6; ++frame) {
        clone->Advance(static_cast<float>(frame) * 0.3f);
        for (int type = 0; type < 6; ++type)
            if (std::isnan(clone->Waveform(type)) && std::isfinite(clone->EffectTime())) __builtin_trap();
    }
    clone->UsesLayer();
    clone->SwitchesLayerItself();
    SaveToBytes(*clone);
}

// The object record at the reader, when it is a background effect (the sound objects the
// player's readers know play in the sound fuzzer).
fuzzslide::Descriptions ReadEffect(DS_IOF_Archive& ar)
{
    fuzzslide::Descriptions objects;
    std::unique_ptr<DS_IOF_Item> item = ar.ReadObjectByName<DS_IOF_Item>();
    if (auto* effect = dynamic_cast<DS_FX_Constructor*>(item.get())) {
        RunEffectClock(*effect);
        item.release();
        objects.emplace_back(effect);
    }
    return objects;
}

// Larger reflections and finer water grids only repeat the same steps on more texels and
// cells (their bounds are tested with the lights); here they would only slow the search down.
void KeepWithinFuzzScale(DS_2D_Light& layer)
{
    if (auto* lake = dynamic_cast<FakeLake2D*>(&layer)) lake->reflectionSize.value = std::min(lake->reflectionSize.value, 1);
    if (auto* water = dynamic_cast<DS_WaterRingLight*>(&layer)) {
        water->columnDensity.value = std::min(water->columnDensity.value, 5u);
        water->rowDensity.value = std::min(water->rowDensity.value, 5u);
    }
}

// Even the coarsest water grid is some twelve thousand lit vertices a frame, drawn by the
// software driver under the sanitizers: the water plays fewer frames, still enough for a
// drop, its rings and the change of fit.
int FramesToPlay(const DS_2D_Light& layer)
{
    return dynamic_cast<const DS_WaterRingLight*>(&layer) ? 4 : fuzzslide::kFrames;
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    fuzzslide::WarmUp();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    static const bool registered = (RegisterPlayerReaders(), RegisterBackgroundReaders(), true);
    (void)registered;
    if (size < 1) return 0;
    // Bit 0: a light layer first; bits 1-2: the fit the slide takes half-way.
    const bool light = data[0] & 1;
    const int fitMode = (data[0] >> 1) & 3;
    // An exactly sized copy, so that a read past the end shows under the address sanitizer.
    const std::vector<std::uint8_t> bytes(data + 1, data + size);
    ArchiveReader reader(bytes.data(), bytes.size());
    DS_IOF_Archive& ar = reader.Archive();
    try {
        if (light) {
            std::unique_ptr<DS_2D_Light> layer = ar.ReadObjectByName<DS_2D_Light>();
            KeepWithinFuzzScale(*layer);
            fuzzslide::Descriptions objects;
            // A bad object record after a good light leaves the light to play alone.
            try {
                if (reader.Buffer().BytesLeft() > 0) objects = ReadEffect(ar);
            } catch (const DS_Error&) {
            }
            const int frames = FramesToPlay(*layer);
            fuzzslide::PlaySlide(std::move(layer), std::move(objects), fitMode, frames);
        } else {
            fuzzslide::Descriptions objects = ReadEffect(ar);
            if (!objects.empty()) fuzzslide::PlaySlide(std::make_unique<DS_2D_Light>(), std::move(objects), fitMode);
        }
    } catch (const DS_Error&) {
    }
    return 0;
}

// Scene-object descriptions read by class name from hostile bytes, then built into their
// runtime objects, stepped and drawn into a compositor that only records: every read ends in
// a description or a DS_Error, and whatever was read builds, runs and draws without a read
// past the end, an unchecked allocation, a hang or undefined arithmetic.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

#include "framework/archive/archive_reader.h"
#include "framework/archive/byte_writer.h"
#include "framework/archive/ds_error.h"
#include "particles/classic/brown_animation.h"
#include "particles/classic/burst_presets.h"
#include "particles/classic/field_system.h"
#include "particles/classic/firefly.h"
#include "particles/classic/particle_path.h"
#include "particles/classic/particle_trace.h"
#include "particles/classic/particle_tracer.h"
#include "particles/classic/rain_on_glass.h"
#include "particles/classic/ray_of_light.h"
#include "particles/classic/shooting_line.h"
#include "particles/classic/splash_presets.h"
#include "particles/classic/stream_presets.h"
#include "particles/classic/through_space.h"
#include "player/compositor/ds_2d_light.h"
#include "player/objects/render_obj.h"
#include "scene/scene_readers.h"

namespace {

// Takes the layer switches an object makes and draws nothing.
class RecordingCompositor : public DS_2D_Light {
public:
    void SwitchLayer(int& layersLeft, bool) override
    {
        --layersLeft;
        ++switches;
    }
    int switches = 0;
};

// Shots at least 0.05 s apart whose tails cross the path within a minute: more shots or longer
// crossings only repeat the same steps (a pre-roll runs for as long as a shot takes to cross).
bool ShotsWithinFuzzScale(ZQI_ShootingLine& shots)
{
    const float minimum = shots.shotCounter.minInterval.value, maximum = shots.shotCounter.maxInterval.value;
    if (!(minimum == 0.0f && maximum == 0.0f) && !(minimum >= 0.05f && maximum >= 0.05f)) return false;
    shots.path.Rebuild();
    const double crossing = (double(shots.path.Length()) + double(shots.tailLength.value)) / double(shots.shotSpeed.result);
    return shots.shotSpeed.result <= 0.0f || !(crossing > 60.0);
}

// Larger rates and speeds only repeat the same steps with more particles (up to the bound of
// a system, which the tests reach); here they would only slow the search down.
bool WithinFuzzScale(DS_IOF_Item& item)
{
    if (auto* field = dynamic_cast<ZQI_ThroughSpaceCtrl*>(&item))
        return field->counter.rate.value <= 2000 && field->particleSpeed.value <= 1000 && field->speed.value <= 1000;
    auto* system = dynamic_cast<ZQI_ParticleSystemCtrl*>(&item);
    if (!system || system->speed.value > 1000) return system == nullptr;
    if (auto* fountain = dynamic_cast<ZQI_FontainPtclSys*>(&item)) return fountain->counter.rate.value <= 2000;
    if (auto* burst = dynamic_cast<ZQI_BurstPtclSys*>(&item)) return burst->count.value <= 2000;
    if (auto* spray = dynamic_cast<ZQI_SprayPtclSys*>(&item)) return spray->counter.rate.value <= 2000;
    if (auto* splash = dynamic_cast<ZQI_SplashPtclSys*>(&item)) return splash->count.value <= 2000;
    if (auto* stream = dynamic_cast<DS_StreamPtclSys*>(&item)) return stream->counter.rate.value <= 2000;
    if (auto* vortex = dynamic_cast<ZQI_VortexPtclSys*>(&item)) return vortex->counter.rate.value <= 2000;
    // Rain pre-rolls 15 s, and drops lined up on one row cost the sweep the square of their number.
    if (auto* rain = dynamic_cast<DS_RainOnGlass*>(&item)) return rain->counter.rate.value <= 200;
    if (auto* rays = dynamic_cast<DS_RayOfLight*>(&item)) return rays->beamCount.value <= 2000;
    if (auto* path = dynamic_cast<ZQI_ParticlePath*>(&item)) {
        // The pre-roll runs a particle's whole way along the path.
        SplinePath probe(path->path);
        probe.Rebuild();
        return path->counter.rate.value <= 500 && DistanceLifetime(probe.Length(), path->particleSpeed.result) <= 20.0f;
    }
    if (auto* trace = dynamic_cast<ZQI_ParticleTrace*>(&item)) return trace->count.value <= 2000;
    if (auto* firefly = dynamic_cast<ZQI_Firefly*>(&item))
        return firefly->count.value <= 200 && firefly->tracer.counter.rate.value <= 2000;
    if (auto* brown = dynamic_cast<ZQI_BrownAnimation*>(&item)) return brown->count.value <= 2000;
    if (auto* shots = dynamic_cast<ZQI_ShootingLine*>(&item)) return ShotsWithinFuzzScale(*shots);
    return true;
}

// The trail emitter is stored inside its host's level, without a class name of its own.
void RunTracer(const std::vector<std::uint8_t>& bytes)
{
    ArchiveReader reader(bytes.data(), bytes.size());
    try {
        ZQI_ParticleTracer tracer;
        tracer.Read(reader.Archive());
        if (tracer.counter.rate.value > 2000 || tracer.params.particleSize.value > 100000) return;
        DS_IOF_Archive out(std::make_unique<DS_IOF_ByteWriter>());
        tracer.Save(out);
        CtrlParticleList hosts;
        for (int i = 0; i < 3; ++i) hosts.emplace_back(new CtrlParticle(D3DXVECTOR3(float(i), 0, 0)));
        for (float dt : {0.0f, 0.016f, 0.2f, 0.2f}) tracer.Update(hosts, 2.0f, dt);
    } catch (const DS_Error&) {
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    static const bool registered = (RegisterSceneReaders(), true);
    (void)registered;
    // An exactly sized copy, so that a read past the end shows under the address sanitizer.
    const std::vector<std::uint8_t> bytes(data, data + size);
    RunTracer(bytes);
    ArchiveReader reader(bytes.data(), bytes.size());
    try {
        std::unique_ptr<DS_IOF_Item> item = reader.Archive().ReadObjectByName<DS_IOF_Item>();
        auto* description = dynamic_cast<DS_ABObj_Constructor*>(item.get());
        if (!description || !WithinFuzzScale(*item)) return 0;
        SaveToBytes(*description);
        std::unique_ptr<DS_ABObj> object = description->CreateRenderObject();
        if (!object) return 0;
        RecordingCompositor compositor;
        for (float t : {0.0f, 0.016f, 0.05f, 0.3f, 0.2f, 1.5f, 1.6f}) {
            object->Update(t);
            int layers = object->LayerCount();
            const int announced = layers;
            compositor.switches = 0;
            object->DrawLayered(compositor, layers);
            if (compositor.switches != announced) __builtin_trap();
        }
        object->Restart();
        object->Update(0.1f);
    } catch (const DS_Error&) {
    }
    return 0;
}

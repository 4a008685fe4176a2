// Trace lines, curve populations, text populations, text type effects and the exploding
// picture are read from project files by class name: any bytes must end in DS_Error or in an
// object that follows heads, grows curves, lays out glyphs and explodes without a read past the
// end, an unchecked allocation or undefined arithmetic.
#include <cstddef>
#include <cstdint>

#include "framework/archive/archive_reader.h"
#include "framework/archive/ds_error.h"
#include "geometry/shapes/area_shapes.h"
#include "particles/engine/effects/text_type_effects.h"
#include "particles/engine/engine_readers.h"
#include "particles/engine/populations/curve_populations.h"
#include "particles/engine/populations/exploding_picture.h"
#include "particles/engine/populations/text_populations.h"
#include "particles/engine/populations/trace_line.h"
#include "player/timing/smart_timing.h"

namespace {

// The steps run from zero to 5.0, and only the 5.0 step is above the 1.0 threshold that
// RunTraceLine uses to mark a jump.
constexpr float kSteps[] = {0.0f, 0.016f, 0.2f, 5.0f};

void RunTraceLine(ZQI_PtclSysPhys_TraceLine& trace)
{
    // The head gets a parent at (1, 2, 0) so the trace starts from a particle with a parent. The
    // second StartTrace then passes an empty pointer after a real head.
    DS_SafePtr<Particle> parent(new Particle(D3DXVECTOR3(1.0f, 2.0f, 0.0f)));
    DS_SafePtr<Particle> head(new Particle());
    head->parent = parent;
    trace.StartTrace(head);
    trace.StartTrace(DS_SafePtr<Particle>());
    // Each step moves the head by (4, 1, 0) before updating, so the trace sees a new position
    // every time. Flags are only ever ORed in, so kParticleJumped is set at the 5.0 step and stays
    // set.
    for (float dt : kSteps) {
        head->Position() += D3DXVECTOR3(4.0f, 1.0f, 0.0f);
        head->Update(dt);
        head->flags |= dt > 1.0f ? kParticleJumped : 0u;
        trace.Update(nullptr, dt);
    }
    // Every step runs again with the head marked dead, and the trace is then cleared.
    head->flags |= kParticleDead;
    for (float dt : kSteps) trace.Update(nullptr, dt);
    trace.Clear();
}

void RunCurves(ZQI_PtclSysPhys_Curves& curves)
{
    // Longer node lists only repeat the same steps; their caps are tested elsewhere.
    if (auto* line = dynamic_cast<ZQI_PtclSysPhys_LineCurv*>(&curves); line && line->segments.value > 4096) return;
    if (auto* fractal = dynamic_cast<ZQI_PtclSysPhys_FractalCurv*>(&curves); fractal && fractal->levels.value > 12) return;
    if (auto* random = dynamic_cast<ZQI_PtclSysPhys_RandomCurv*>(&curves); random && random->segments.value > 4096) return;
    if (auto* perlin = dynamic_cast<ZQI_PtclSysPhys_PerlinCurv*>(&curves); perlin && perlin->NodeCount() > 4096) return;
    // Curves are spawned for two parents. After the steps, only the first parent is killed, and
    // one more update runs while the second is still alive.
    ParticleList parents{DS_SafePtr<Particle>(new Particle()), DS_SafePtr<Particle>(new Particle())};
    curves.SpawnFor(&parents);
    for (float dt : kSteps) curves.Update(&parents, dt);
    parents[0]->flags |= kParticleDead;
    curves.Update(&parents, 0.1f);
    curves.Clear();
}

void RunText(ZQI_PtclSysPhys_Text& text)
{
    // Glyphs are counted across all layout lines. For example, lines of 3000 and 2000 glyphs give
    // 5000, which skips the run.
    std::size_t glyphs = 0;
    for (const TextLayoutLine& line : text.layout) glyphs += line.glyphs.size();
    if (glyphs > 4096) return;
    // If the read left no shape, a default rectangle is set before anything spawns.
    if (!text.Shape()) text.shape.SetObject(new ZQI_VGeom2D_Rect());
    // A manual timing with a continuous timeline is hooked in, so its state and level can be set
    // by hand below.
    ZQI_SmartTiming timing;
    timing.value = ZQI_SmartTiming::kManual;
    timing.SetTimeLine(std::make_unique<ZQI_ContinuesTimeLine>());
    text.SetHook(&timing);
    ParticleList parents{DS_SafePtr<Particle>(new Particle()), DS_SafePtr<Particle>(new Particle())};
    text.SpawnFor(&parents);
    // The value 7 is none of the named states. Each state is held at level 0.5 for every step.
    const int states[] = {ZQI_Timing::kOff, ZQI_Timing::kFadingIn, ZQI_Timing::kOn, ZQI_Timing::kFadingOut, 7};
    for (int state : states) {
        timing.Current()->state = state;
        timing.Current()->level = 0.5f;
        for (float dt : kSteps) text.Update(&parents, dt);
    }
    // The text is stepped again with no hook before it is cleared.
    text.SetHook(nullptr);
    for (float dt : kSteps) text.Update(&parents, dt);
    text.Clear();
}

void RunTextEffect(ZQI_PtclSys_TxtTypeEffect& effect)
{
    // The effect is applied to one reset particle in phases 0 and 1, at progress 0, 0.3 and 1.
    Particle p;
    p.Reset();
    for (int32_t phase : {0, 1})
        for (float progress : {0.0f, 0.3f, 1.0f}) effect.Apply(p, progress, phase);
}

void RunExplodingPic(ZQI_PtclSysPhys_ExplodingPic& pic)
{
    // Either count above 4096 skips the run.
    if (pic.fragmentsPerParent.value > 4096 || pic.count.value > 4096) return;
    ParticleList roots{DS_SafePtr<Particle>(new Particle()), DS_SafePtr<Particle>(new Particle())};
    pic.SpawnFor(&roots);
    for (float dt : kSteps) pic.Update(&roots, dt);
    // An extra 5.0 update follows the steps before the picture is cleared.
    pic.Update(&roots, 5.0f);
    pic.Clear();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    // The static initialiser registers the readers once, on the first input only.
    static const bool registered = [] {
        RegisterParticleEngineReaders();
        return true;
    }();
    (void)registered;
    ArchiveReader reader(data, size);
    try {
        std::unique_ptr<ZQI_IOF_Item> item = reader.Archive().ReadObjectByName<ZQI_IOF_Item>();
        // These are separate ifs, not else-ifs, so an object of more than one of these types runs
        // each matching routine in turn. Only DS_Error is caught; any other exception leaves the
        // function.
        if (auto* trace = dynamic_cast<ZQI_PtclSysPhys_TraceLine*>(item.get())) RunTraceLine(*trace);
        if (auto* curves = dynamic_cast<ZQI_PtclSysPhys_Curves*>(item.get())) RunCurves(*curves);
        if (auto* text = dynamic_cast<ZQI_PtclSysPhys_Text*>(item.get())) RunText(*text);
        if (auto* effect = dynamic_cast<ZQI_PtclSys_TxtTypeEffect*>(item.get())) RunTextEffect(*effect);
        if (auto* pic = dynamic_cast<ZQI_PtclSysPhys_ExplodingPic*>(item.get())) RunExplodingPic(*pic);
    } catch (const DS_Error&) {
    }
    return 0;
}

// Classic systems with a walk of their own over the 1280 x 720 landscape: warm sparks stream
// along a winding path, a trace writes a wave of cold dots across the top again and again,
// blue motes wander in a box on the left, and white fireflies trailing green glow drift on
// the right. All draw the module's glow dot with the classic effect.
#include "demo_show/demo_slides.h"
#include "particles/classic/firefly.h"
#include "particles/classic/particle_path.h"
#include "particles/classic/particle_trace.h"
#include "player/timing/manual_time_line.h"

namespace {

constexpr std::int64_t kGlowDot = 1022;

void GlowLook(ClassicParticleParams& look, unsigned size, std::initializer_list<COLORREF> colours)
{
    look.textures.value = DS_NamedFileLinkData({DS_ImageFileLink(u"vantorix.dll", kGlowDot)});
    look.textures.value.path = u"vantorix.dll";
    look.textures.value.id = kGlowDot;
    look.effectLink = DS_HLSLEffectFile(u"vantorix.dll", 1000);
    look.particleSize.Assign(size);
    look.technique.Assign(1);
    look.colour.colours.Assign(colours);
    look.colour.mode.Assign(2);
    look.colour.source.Assign(1);
}

// A spline through the points, each handle a third of the way towards its neighbour.
void Spline(SplinePath& path, std::initializer_list<D3DXVECTOR3> points)
{
    const std::vector<D3DXVECTOR3> p(points);
    for (std::size_t i = 0; i < p.size(); ++i) {
        DS_SafePtr<DX_BSplinePnt> point(new DX_BSplinePnt(p[i].x, p[i].y));
        const D3DXVECTOR3 before = i > 0 ? p[i - 1] : p[i];
        const D3DXVECTOR3 after = i + 1 < p.size() ? p[i + 1] : p[i];
        const D3DXVECTOR3 tangent = (after - before) / 6.0f;
        point->outHandle.Assign(tangent);
        point->inHandle.Assign(-tangent);
        path.points.push_back(point);
    }
}

std::unique_ptr<ZQI_ParticlePath> Stream()
{
    auto stream = std::make_unique<ZQI_ParticlePath>();
    stream->name = u"spark stream";
    GlowLook(stream->params, 28, {0xC0E0FFu, 0x40A0FFu, 0x80D0FFu});
    stream->params.alphaEnvelope.fadeInEnd.Set(5, nullptr);
    stream->params.alphaEnvelope.fadeOutStart.Set(85, nullptr);
    Spline(stream->path, {D3DXVECTOR3(80, 560, 0), D3DXVECTOR3(400, 380, 0), D3DXVECTOR3(760, 520, 0),
                          D3DXVECTOR3(1200, 300, 0)});
    stream->counter.rate.Set(300, nullptr);         // 60 a second
    stream->particleSpeed.Set(180, nullptr);        // pixels a second
    stream->speedJitter.Set(40, nullptr);
    stream->width.Assign(36);
    stream->wobbleFrequency.Set(150, nullptr);
    stream->fadeInEnd.Set(15, nullptr);
    stream->fadeOutStart.Set(80, nullptr);
    stream->startLevel.Set(10, nullptr);
    return stream;
}

// Writes its wave over six seconds of an eight-second cycle, then starts again.
std::unique_ptr<ZQI_ParticleTrace> Writing()
{
    auto trace = std::make_unique<ZQI_ParticleTrace>();
    trace->name = u"trace";
    GlowLook(trace->params, 20, {0xFFF0E0u, 0xFFC080u});
    trace->params.alphaEnvelope.fadeInEnd.Set(5, nullptr);
    trace->params.alphaEnvelope.fadeOutStart.Set(40, nullptr);
    Spline(trace->path, {D3DXVECTOR3(160, 140, 0), D3DXVECTOR3(400, 80, 0), D3DXVECTOR3(640, 160, 0),
                         D3DXVECTOR3(880, 80, 0), D3DXVECTOR3(1120, 140, 0)});
    trace->count.Assign(90);
    trace->lifetime.Set(300, nullptr);  // 3 s
    trace->scatter.Assign(4);
    trace->driftSpeed.Set(12, nullptr);
    auto line = std::make_unique<ZQI_ManualTimeLine>();
    line->cycle.Set(800, nullptr);
    AddTimeLineSegment(line->segments, TimeLineSegment{0.0f, 6.0f, 0.1f, 5.9f});
    trace->timing.Set(ZQI_SmartTiming::kManual, nullptr);
    trace->timing.SetTimeLine(std::move(line));
    return trace;
}

void Box(MediaQuad& quad, float left, float top, float right, float bottom)
{
    quad.SetFromCentre(right - left, bottom - top, D3DXVECTOR3((left + right) / 2, (top + bottom) / 2, 0));
}

std::unique_ptr<ZQI_BrownAnimation> Motes()
{
    auto motes = std::make_unique<ZQI_BrownAnimation>();
    motes->name = u"motes";
    GlowLook(motes->params, 40, {0xFFC060u});
    motes->count.Assign(30);
    motes->wanderSpeed.Set(25, nullptr);  // 75-100 pixels a second
    motes->turnFrequency.Set(30, nullptr);
    motes->steeringTime.Set(40, nullptr);
    Box(motes->region.quad, 120, 220, 520, 480);
    return motes;
}

std::unique_ptr<ZQI_Firefly> Fireflies()
{
    auto flies = std::make_unique<ZQI_Firefly>();
    flies->name = u"fireflies";
    GlowLook(flies->params, 26, {0xFFFFFFu});
    flies->count.Assign(12);
    flies->wanderSpeed.Set(15, nullptr);
    flies->turnFrequency.Set(20, nullptr);
    flies->steeringTime.Set(60, nullptr);
    Box(flies->region.quad, 760, 240, 1180, 560);
    ZQI_ParticleTracer& trail = flies->tracer;
    GlowLook(trail.params, 14, {0x60FF90u, 0x40E0C0u});
    trail.params.alphaEnvelope.fadeOutStart.Set(20, nullptr);
    trail.counter.rate.Set(150, nullptr);  // 30 a second for each firefly
    trail.lifetime.Set(120, nullptr);      // 1.2 s
    trail.spread.Set(30, nullptr);
    trail.pull.Set(60, nullptr);  // thrown gently outwards
    return flies;
}

const DemoSlideRegistration kPathBrownian("54-classic-path-brownian", [] {
    auto slide = MakeDemoSlide(1.0f, 8.0f, 1.0f, 0);
    slide->visualDescriptions.push_back(Stream());
    slide->visualDescriptions.push_back(Writing());
    slide->visualDescriptions.push_back(Motes());
    slide->visualDescriptions.push_back(Fireflies());
    return slide;
});

}  // namespace

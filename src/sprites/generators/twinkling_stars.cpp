/*
 * An air brush whose stroke points each carry a twinkle process on their size channel. New points
 * get one as they are added, and Attach gives one to every point a batch draws. Each update
 * advances the speed clock, runs the drawn points' processes with its step, and rebuilds the
 * quads. Save writes its own header and the speed value ahead of the air-brush level, and Read
 * takes them back in that order.
 */
#include "sprites/generators/twinkling_stars.h"

#include "framework/archive/archive.h"
#include "platform/win32/crt_rand.h"
#include "sprites/generators/particles_obj.h"

namespace {
// Only the stars a batch draws twinkle: a stored stroke may hold more points than that, and the
// ones past it are kept and saved as read, but running their twinkles would only cost time.
template <class F>
void ForDrawnStars(GeneratorParticleList& points, F&& f)
{
    // At most kMaxQuadsPerBatch points are visited, front to back; a shorter list ends the loop
    // first.
    std::size_t left = DS_ParticlesObj::kMaxQuadsPerBatch;
    for (auto p = points.begin(); p != points.end() && left > 0; ++p, --left) f(*p);
}
}  // namespace

DS_TwinklingStars::DS_TwinklingStars() { InitGeneratorSlider(twinkleSpeed, 0.01f, 1.0f, 1u); }

void DS_TwinklingStars::AttachTwinkle(GeneratorParticle& point)
{
    point.processes.push_back(
        std::make_unique<PTwinkle>(GeneratorParticle::kSize, point.channels[GeneratorParticle::kSize], 0.0f));
}

void DS_TwinklingStars::Attach(DS_ParticlesObj& object)
{
    DS_AirBrush::Attach(object);
    CreateMaskTarget();
    ForDrawnStars(strokePoints, [](GeneratorParticle& p) { AttachTwinkle(p); });
    RebuildQuads();
}

void DS_TwinklingStars::Update(float t, DS_ParticlesObj& object)
{
    (void)object;
    twinkleSpeed.Advance(t);
    const float step = twinkleSpeed.step;
    ForDrawnStars(strokePoints, [step](GeneratorParticle& p) { p.RunProcesses(step); });
    RebuildQuads();
}

void DS_TwinklingStars::AddStrokePoint(const D3DXVECTOR3& position, float a, float, float, float)
{
    // A full brush drops the point and changes nothing else.
    if (!HasRoomForOnePoint()) return;
    GeneratorParticle p(position);
    p.channels[GeneratorParticle::kSize] = a;
    // The divisor is 32767, so a draw of 0 gives alpha 0.5, a draw of 32767 gives 1.0, and a draw
    // of 16383 gives about 0.75.
    p.channels[GeneratorParticle::kAlpha] = 0.5f + 0.5f * float(crt::rand()) / 32767.0f;
    AttachTwinkle(p);
    strokePoints.push_back(std::move(p));
}

bool DS_TwinklingStars::Save(DS_IOF_Archive& ar)
{
    ar.WriteClassHeader(u"DS_TwinklingStars", kVersion);
    ar.WriteUInt(twinkleSpeed.value);
    return WriteAirBrushLevel(ar);
}

bool DS_TwinklingStars::Read(DS_IOF_Archive& ar, std::uint32_t version)
{
    (void)version;
    // The speed comes first and then the next class header, the order in which Save writes them.
    twinkleSpeed.Set(ar.ReadUInt(), nullptr);
    return DS_AirBrush::Read(ar, ar.ReadClassHeader());
}

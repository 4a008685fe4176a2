/*
 * Each stored stroke point is copied at attach into a sparkle that gets a grow-then-shrink life
 * and a random age within it. Update steps every sparkle by the life clock's step, restarts any
 * whose life has ended, and rewrites both batches. BuildQuads turns each sparkle into a quad
 * turned by the shared spin clock's total, written once per colour into batches 0 and 1. Save
 * writes five sliders before the air brush level, and Read takes the spin speed and minimum size
 * only from version 2 on.
 */
#include "sprites/generators/bling.h"

#include <cmath>

#include "framework/archive/archive.h"
#include "platform/win32/crt_rand.h"
#include "player/timing/time_line.h"
#include "sprites/generators/particles_obj.h"

DS_Bling::DS_Bling()
{
    // A slider's result is its value times the scale plus the offset, so a life speed of 50 gives
    // 1.0 and a minimum size of 100 gives the full size.
    InitGeneratorSlider(lifeSpeed, 0.02f, 0.0f, 1u);
    InitGeneratorSlider(spinSpeed, 0.02f, 0.0f, 1u);
    InitGeneratorSlider(minimumSize, 0.01f, 0.0f, 0u);
}

float DS_Bling::AttachLife(GeneratorParticle& point) const
{
    // Example: grow 1, shrink 3 gives T = 4 and a life rate of 0.25. Size grows over the life
    // fraction 0 to 0.25 at +1, and shrinks over 0.25 to 1 at -1/3.
    const float A = shrinkTime.result, B = growTime.result, T = A + B;
    point.channels[GeneratorParticle::kLife] = 0.0f;
    // Growing in no time starts the sparkle at full size; the grow and shrink rates are
    // only made for times that are not zero.
    point.channels[GeneratorParticle::kSize] = B > 0.0f ? 0.0f : 1.0f;
    // The negated test also catches a NaN total. With both times zero no process is attached, so
    // the size set above stays at 1.
    if (!(T > 0.0f)) return 0.0f;
    const float f = 1.0f / T;
    point.processes.push_back(std::make_unique<PLifeConst>(f));
    if (B > 0.0f) point.processes.push_back(std::make_unique<PSteady>(GeneratorParticle::kSize, 0.0f, B / T, 1.0f / B));
    if (A > 0.0f)
        point.processes.push_back(std::make_unique<PSteady>(GeneratorParticle::kSize, B / T, B / T + A / T, -1.0f / A));
    return T;
}

void DS_Bling::PreAge(GeneratorParticle& point, float T)
{
    // This is a random age from 0 to T. For example, T = 4 with a draw of half the range gives c =
    // 2, run as ten passes of 0.2.
    const float c = T * float(crt::rand()) / 32767.0f;
    for (int pass = 0; pass < 10; ++pass) point.RunProcesses(c / 10.0f);
}

void DS_Bling::AddStrokePoint(const D3DXVECTOR3& position, float a, float, float c, float)
{
    // Without room the point is dropped and nothing is stored.
    if (!HasRoomForOnePoint()) return;
    GeneratorParticle p(position);
    const float T = AttachLife(p);
    p.channels[kSizeScale] = a;
    // The phase comes in turns and is kept in radians: c = 0.25 becomes about 1.571.
    p.channels[kPhase] = c * 2.0f * 3.1415927f;
    PreAge(p, T);
    strokePoints.push_back(std::move(p));
}

void DS_Bling::Attach(DS_ParticlesObj& object)
{
    DS_TexParticleGenerator::Attach(object);
    object.SetBatchCount(2);
    CreateMaskTarget();
    // The sparkles are copies, so aging them never touches the stored points. Their copied
    // processes are replaced by fresh ones made from the current times.
    sparkles = strokePoints;
    for (GeneratorParticle& p : sparkles) {
        p.ClearProcesses();
        PreAge(p, AttachLife(p));
    }
    BuildQuads();
}

void DS_Bling::Update(float t, DS_ParticlesObj& object)
{
    (void)object;
    lifeSpeed.Advance(t);
    spinSpeed.Advance(t);
    for (GeneratorParticle& p : sparkles) {
        // A false result counts as the end of the life. The life is rebuilt from the current grow
        // and shrink times, with no new random age.
        if (p.RunProcesses(lifeSpeed.step)) continue;
        p.ClearProcesses();
        AttachLife(p);
    }
    BuildQuads();
}

void DS_Bling::BuildQuads()
{
    if (!runtime) return;
    // The loop runs to batch 0's accepted count, which can be below the number of sparkles when
    // the batch caps it.
    runtime->SetQuadCount(0, sparkles.size());
    runtime->SetQuadCount(1, sparkles.size());
    // If either lock fails, no quad is written, but both unlocks below still run.
    if (runtime->LockBatch(0) && runtime->LockBatch(1)) {
        const float m = minimumSize.result;
        const float level = Level();
        const float brush = float(brushSize.value);
        const std::size_t n = runtime->QuadCount(0);
        std::size_t i = 0;
        for (auto p = sparkles.begin(); i < n; ++p, ++i) {
            const float angle = p->channels[kPhase] + spinSpeed.total;
            const float c = std::cos(angle), s = std::sin(angle);
            // The life size 0 to 1 maps to m to 1. For example, m = 0.2 and a life size of 0.5
            // give 0.6 times the brush size and the point's scale.
            const float size = ((1.0f - m) * p->channels[GeneratorParticle::kSize] + m) * brush * p->channels[kSizeScale];
            const float alpha = p->channels[GeneratorParticle::kAlpha] * level;
            GeneratorQuad quad;
            SetOrientedQuadVerticesPCT(quad, p->position, D3DXVECTOR3(c, s, 0.0f), D3DXVECTOR3(-s, c, 0.0f), size);
            // The second colour goes to batch 0 and the first to batch 1, so the first is drawn
            // over it.
            const ColorTranslucency* colours[2] = {&secondColour, &firstColour};
            for (std::size_t b = 0; b < 2; ++b) {
                // Translucency runs from 0 to 255, so 128 about halves the alpha.
                const float a = alpha * float(colours[b]->translucency.result) / 255.0f;
                const std::uint32_t argb = PackGeneratorColour(colours[b]->colour.value, a);
                for (DX_V::PCT& v : quad) v.colour = argb;
                runtime->SetQuad(b, i, quad);
            }
        }
    }
    runtime->UnlockBatch(0);
    runtime->UnlockBatch(1);
}

void DS_Bling::Draw(DS_ABRender& renderer, DS_ParticlesObj& object)
{
    DrawJoinMasked(1, renderer, object);
    CompositeMask(renderer);
}

bool DS_Bling::Save(DS_IOF_Archive& ar)
{
    // The write order must match Read: life, shrink, grow, spin, then minimum size.
    ar.WriteClassHeader(u"DS_Bling", kVersion);
    ar.WriteUInt(lifeSpeed.value);
    ar.WriteUInt(shrinkTime.value);
    ar.WriteUInt(growTime.value);
    ar.WriteUInt(spinSpeed.value);
    ar.WriteUInt(minimumSize.value);
    return WriteAirBrushLevel(ar);
}

bool DS_Bling::Read(DS_IOF_Archive& ar, std::uint32_t version)
{
    lifeSpeed.Set(ar.ReadUInt(), nullptr);
    shrinkTime.Set(ar.ReadUInt(), nullptr);
    growTime.Set(ar.ReadUInt(), nullptr);
    // Both times are announced once more after the read.
    StoreAndAnnounce(shrinkTime, shrinkTime.value);
    StoreAndAnnounce(growTime, growTime.value);
    // Older archives lack these two fields, so the sliders keep the values they already had.
    if (version >= 2) {
        spinSpeed.Set(ar.ReadUInt(), nullptr);
        minimumSize.Set(ar.ReadUInt(), nullptr);
    }
    // The air brush level follows under its own class header.
    return DS_AirBrush::Read(ar, ar.ReadClassHeader());
}

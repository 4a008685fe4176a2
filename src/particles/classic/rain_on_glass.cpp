#include "particles/classic/rain_on_glass.h"

#include <algorithm>
#include <cmath>
#include <iterator>

#include "framework/archive/archive.h"
#include "framework/helpers/math_helpers.h"
#include "framework/params/param_io.h"
#include "particles/classic/colour_routine.h"
#include "particles/classic/first_overlap_after.h"
#include "particles/classic/motion_routines.h"
#include "particles/classic/rain_routines.h"
#include "platform/win32/crt_rand.h"

DS_RainOnGlass::DS_RainOnGlass() = default;

std::unique_ptr<ZQI_ParticleSystemCtrl> DS_RainOnGlass::Clone() const { return CloneSystem(*this); }

bool DS_RainOnGlass::Save(DS_IOF_Archive& ar)
{
    ar.WriteClassHeader(u"DS_RainOnGlass", kVersion);
    WriteParam(ar, counter.rate);
    WriteMediaQuad(ar, shape.quad);
    WriteParam(ar, slideSpeed);
    WriteParam(ar, slideDirection);
    return ZQI_ParticleSystemCtrl::Save(ar);
}

bool DS_RainOnGlass::Read(DS_IOF_Archive& ar, std::uint32_t)
{
    ReadParam(ar, counter.rate);
    ReadMediaQuad(ar, shape.quad);
    ReadParam(ar, slideSpeed);
    ReadParamDirect(ar, slideDirection);
    slideDirection.UpdateVectors();
    return ZQI_ParticleSystemCtrl::Read(ar, ar.ReadClassHeader());
}

void DS_RainOnGlass::Attach(ZQI_ParticleSystemMech* runtime)
{
    params.flags |= ClassicParticleSettings::kFlagOwnSize | ClassicParticleSettings::kFlagOwnAlpha;
    ZQI_ParticleSystemCtrl::Attach(runtime);
    auto* routine = new IPR_RainInteractionRoutine();
    interaction = RoutineHolder(routine);
    routine->SetQuad(shape.quad);
    routine->action = DS_SafePtr<RoutineAction>(new PRA_Die());
}

void DS_RainOnGlass::MergeOverlapping(float k)
{
    RainDropListSort(particles, k, sortScratch_);
    // Starting a merge changes no position or size: each drop's square is taken once, into
    // one array the sweep walks instead of the list.
    squares_.clear();
    for (CtrlParticleHolder& p : particles) {
        const float r = p->SizeValue() * k;
        const DropSquare square{p->position.x - r, p->position.x + r, p->position.y - r, p->position.y + r, &p,
                                !PRA_RainMerge::Busy(*p)};
        // A square that is no finite area (or turned inside out by a size below zero) would
        // pass overlap tests it has no place to pass and swallow a drop into a place that does
        // not exist: such a drop merges with nothing, and its boundary test ends it.
        const bool finite = std::isfinite(square.left) && std::isfinite(square.right) && std::isfinite(square.top) &&
                            std::isfinite(square.bottom) && r >= 0.0f;
        if (!finite) continue;
        squares_.push_back(square);
    }
    // Sorted by top edge, a drop flows into the first later drop that overlaps it and is
    // free: only a drop's own turn makes it busy, so every later drop is still as it came.
    // The later drops whose top edge is not below a drop's bottom edge follow it in one run:
    // a short run is walked; a long one (drops in one row would have each drop test every
    // later one) takes the first overlap along x found for all drops at once, in n log n,
    // whose top edge then decides. Both give the same partner.
    bool sweptAll = false;
    PRA_RainMerge& merge = PRA_RainMerge::Shared();
    for (std::size_t a = 0; a < squares_.size(); ++a) {
        if (!squares_[a].candidate) continue;
        const std::size_t b = RunPartner(a);
        if (b != kLongRun) {
            if (b != kNoOverlap) merge.Apply(**squares_[a].holder, *squares_[b].holder);
            continue;
        }
        if (!sweptAll) {
            spans_.clear();
            for (const DropSquare& s : squares_) spans_.push_back({s.left, s.right, s.candidate});
            FirstOverlapAfter(spans_, firstOverlaps_, overlapScratch_);
        }
        sweptAll = true;
        const std::size_t first = firstOverlaps_[a];
        if (first == kNoOverlap || squares_[first].top > squares_[a].bottom) continue;
        merge.Apply(**squares_[a].holder, *squares_[first].holder);
    }
}

std::size_t DS_RainOnGlass::RunPartner(std::size_t a) const
{
    const DropSquare& s = squares_[a];
    const std::size_t end = std::min(squares_.size(), a + 1 + kShortRun);
    for (std::size_t b = a + 1; b < end; ++b) {
        const DropSquare& t = squares_[b];
        if (t.top > s.bottom) return kNoOverlap;
        // Few later drops meet this one along x, at no pattern a branch could learn: the
        // three tests are taken together, and only a partner branches.
        if (t.candidate & (t.left <= s.right) & (s.left <= t.right)) return b;
    }
    return end == squares_.size() ? kNoOverlap : kLongRun;
}

void DS_RainOnGlass::StepParticles(float dt)
{
    // Most drops of a pane sit still, neither sliding nor merging: their fall is over, they
    // do not move, and they pass the boundary test where they sit, so a step of theirs ends
    // where it began, but for a colour that may follow the block. A step below zero, or so
    // long that its square is no number, could still move them or end them; a condition put
    // in place of the quad may end them where they sit.
    const auto* test = dynamic_cast<const IPR_RainInteractionRoutine*>(interaction.Get());
    const bool restCounts = dt >= 0.0f && std::isfinite(dt * dt) && test && test->TestsTheQuad();
    COLORREF all = 0;
    const bool colourForAll = IPR_Color::ColourForAll(params.colour, &all);
    for (auto it = particles.begin(); it != particles.end();) {
        CtrlParticle& p = **it;
        if (restCounts && (p.stateBits & (rainbits::kMoving | rainbits::kResting)) == rainbits::kResting) {
            // A drop at rest has its own colour routine over this block (StaysAtRest).
            if (colourForAll)
                p.colour = all;
            else
                p.routines[kColourRoutine]->Step(dt, p);
            ++it;
            continue;
        }
        const bool wasStill = (p.stateBits & rainbits::kMoving) == 0;
        if (!p.Update(dt)) {
            it = particles.erase(it);
            continue;
        }
        if (restCounts && wasStill && StaysAtRest(p, *test)) p.stateBits |= rainbits::kResting;
        ++it;
    }
}

bool DS_RainOnGlass::StaysAtRest(const CtrlParticle& p, const IPR_RainInteractionRoutine& test) const
{
    // A drop that is not sliding gets no acceleration, so its velocity stays the zero it was
    // born with; the step from rest also made a -0 coordinate +0 for good.
    if ((p.stateBits & rainbits::kMoving) != 0 || p.HasLifeRoutine() || p.routines.size() != kDropRoutines) return false;
    if (p.routines[kDropRoutines - 1].Get() != &test) return false;
    const auto* colour = dynamic_cast<const IPR_Color*>(p.routines[kColourRoutine].Get());
    if (!colour || colour->block != &params.colour) return false;
    const D3DXVECTOR3 zero(0, 0, 0);
    if (p.velocity != zero || p.acceleration != zero || p.force != zero) return false;
    return test.HoldsInside(p);
}

CtrlParticleList DS_RainOnGlass::Emit(float dt)
{
    StepParticles(dt);
    MergeOverlapping(HalfExtentFactor());
    CtrlParticleList fresh = shape.Emit(Allowance(counter.Count(dt)));
    for (const CtrlParticleHolder& p : fresh) InitDrop(*p);
    particles.splice(particles.end(), fresh);
    return {};
}

void DS_RainOnGlass::InitDrop(CtrlParticle& p)
{
    const int cell = crt::rand() % 4;
    const float size = float(params.particleSize.value);
    // The slide's y runs down the screen: the direction's y is turned over.
    const D3DXVECTOR3 along(slideDirection.direction.x, -slideDirection.direction.y, slideDirection.direction.z);

    // Its five routines and a merge's, in one block from the start.
    p.routines.reserve(p.routines.size() + 6);
    p.AddRoutine(RoutineHolder(new IPR_RainFall(p.position, kFallTime)), false);
    p.stateBits |= rainbits::kLanding;
    p.AlphaValue() = 0.0f;
    // Born ten drop sizes back against the slide, so that it lands in the slide's direction.
    p.position -= along * (10.0f * size * p.SizeValue());
    const float stickiness = RandomUnit() * 19.0f + 1.0f;
    const float reroll = RandomUnit() * 0.9f + 0.1f;
    p.AddRoutine(RoutineHolder(new IPR_RainDynamic(along * slideSpeed.result, stickiness, reroll)), false);
    p.AddRoutine(RoutineHolder(new IPR_Kinematic()), false);
    p.AddRoutine(RoutineHolder(new IPR_Color(&params.colour, RandomUnit())), true);
    p.AddRoutine(interaction, false);

    const std::int64_t start = params.startAngle.value;
    std::int64_t angle = start;
    if (cell == 0) {
        p.stateBits |= rainbits::kSliding;
        const float atlas[4] = {0.5f, 0.5f, 0.0f, 0.0f};
        std::copy(atlas, atlas + 4, p.atlas);
    } else {
        p.SizeValue() = RandomUnit() * 0.3f + 0.5f;
        const std::int64_t spread = params.startAngleSpread.value;
        angle = start + crt::rand() % (2 * spread + 1) - spread;
        const float atlas[3][4] = {{0.5f, 0.5f, 0.5f, 0.0f}, {0.5f, 0.5f, 0.0f, 0.5f}, {0.5f, 0.5f, 0.5f, 0.5f}};
        std::copy(atlas[cell - 1], atlas[cell - 1] + 4, p.atlas);
    }
    // Turned by the positive angle, unlike the block's own particles.
    D3DXMatrixRotationZ(&p.matrix, float(angle) * D3DX_PI / 180.0f);
}

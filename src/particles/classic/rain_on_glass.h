#pragma once
// Drops landing on a pane: each flies in and fades in, then sits or slides along a fixed
// direction held back by a random stickiness. Every frame the drops are sorted along y and
// overlapping pairs merge, the earlier drop flowing into the later one; a drop that leaves
// the emission quad ends. The drops are drawn by the block's quad builder, each with its own
// size and alpha and one cell of a 2 x 2 atlas.
#include <cstdint>
#include <vector>

#include "framework/paramblocks/geometric_params.h"
#include "particles/classic/emitters.h"
#include "particles/classic/first_overlap_after.h"
#include "particles/classic/interaction_routines.h"
#include "particles/classic/particle_system_ctrl.h"
#include "particles/classic/rate_counters.h"

class IPR_RainInteractionRoutine;

class DS_RainOnGlass : public ZQI_ParticleSystemCtrl {
public:
    static constexpr std::uint32_t kVersion = 1;
    static constexpr float kPreRoll = 15.0f;
    static constexpr float kFallTime = 0.15f;

    DS_RainOnGlass();
    // The interaction routine is shared with the source until Attach makes the copy its own.
    DS_RainOnGlass(const DS_RainOnGlass&) = default;

    bool Save(DS_IOF_Archive& ar) override;
    bool Read(DS_IOF_Archive& ar, std::uint32_t version);
    std::unique_ptr<ZQI_ParticleSystemCtrl> Clone() const override;
    // Drops draw with their own size and alpha; the boundary test is built for this quad.
    void Attach(ZQI_ParticleSystemMech* mech) override;
    // Steps the drops (a second time this frame), merges overlapping ones and files the
    // new drops, which get no first step this frame.
    CtrlParticleList Emit(float dt) override;
    float GetPreRollTime() override { return kPreRoll; }
    // Steps every drop; a drop at rest only takes its colour (see rainbits::kResting).
    void StepParticles(float dt) override;

    void InitDrop(CtrlParticle& particle);
    // Half the side of a drop of size value 1.
    float HalfExtentFactor() const { return float(params.particleSize.value) * 0.9f * 0.5f; }
    // Sorts by the drops' top edges and starts a merge for each overlapping pair.
    void MergeOverlapping(float halfExtentFactor);

    ZQI_RectImitter shape;
    ZQI_EvenImitter counter;
    UINTSclaleTo<float> slideSpeed;
    MediaDirection slideDirection;
    // An IPR_RainInteractionRoutine shared by every drop of this system.
    RoutineHolder interaction;

private:
    // A drop's routines as InitDrop gives them: the fall, the slide, the move, the colour and
    // the shared boundary test; a merge adds one more.
    static constexpr std::size_t kColourRoutine = 3, kDropRoutines = 5;
    // Whether a drop stepped from rest to rest may skip all but its colour from now on.
    bool StaysAtRest(const CtrlParticle& drop, const IPR_RainInteractionRoutine& test) const;

    struct DropSquare {
        float left, right, top, bottom;
        CtrlParticleHolder* holder;
        bool candidate;  // free to be flowed into
    };
    // How many later squares a drop's own walk looks at before the whole-row sweep decides.
    static constexpr std::size_t kShortRun = 48;
    static constexpr std::size_t kLongRun = kNoOverlap - 1;
    // The partner of square a among the next kShortRun squares, kNoOverlap for none, or
    // kLongRun when the squares that might still overlap it go on beyond them.
    std::size_t RunPartner(std::size_t a) const;
    // The sort's keys, the merge sweep's squares and their spans along x (made only for the
    // whole-row sweep), kept between frames for their storage.
    RainDropSortScratch sortScratch_;
    std::vector<DropSquare> squares_;
    std::vector<XSpan> spans_;
    std::vector<std::size_t> firstOverlaps_;
    FirstOverlapScratch overlapScratch_;
};

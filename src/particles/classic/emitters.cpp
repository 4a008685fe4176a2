/*
 * Builds the new particles of each emission shape. Every shape's Emit cuts the request down to the
 * spawn allowance and places each particle at a point its lambda draws. The position-array emitter
 * instead hands out free slots at random and gives each particle a death routine that shares the
 * slot table. The slot records that routine as its owner, and the routine's destructor returns the
 * slot to the free list unless the slot was detached or handed to another owner meanwhile.
 */
#include "particles/classic/emitters.h"

#include "framework/helpers/direction_helpers.h"
#include "framework/helpers/math_helpers.h"
#include "particles/engine/particle/spawn_budget.h"
#include "platform/win32/crt_rand.h"

template <class At>
CtrlParticleList ZQI_ImetterGeom::MakeParticles(int n, At at)
{
    CtrlParticleList out;
    // n <= 0 never reaches the budget; otherwise count is n cut down to what the budget allows.
    const int count = n > 0 ? int(SpawnAllowance(std::uint64_t(n))) : 0;
    for (int i = 0; i < count; ++i) out.emplace_back(new CtrlParticle(at()));
    return out;
}

CtrlParticleList ZQI_PointImitter::Emit(int n)
{
    return MakeParticles(n, [this] { return point.value; });
}

CtrlParticleList ZQI_RectImitter::Emit(int n)
{
    return MakeParticles(n, [this] {
        const D3DXVECTOR3& c0 = quad.corners[0].value;
        const D3DXVECTOR3& c3 = quad.corners[3].value;
        const float r1 = RandomUnit();
        const float r2 = RandomUnit();
        return D3DXVECTOR3(c0.x + r2 * (c3.x - c0.x), c0.y + r1 * (c3.y - c0.y), 0.0f);
    });
}

CtrlParticleList ZQI_CircleImitter::Emit(int n)
{
    return MakeParticles(n, [this] {
        const float d = RandomUnit() * diameter / 2.0f;
        return point.value + RandomDirectionZ(d, 0.0f, 360.0f);
    });
}

CtrlParticleList ZQI_SectorImitter::Emit(int n)
{
    return MakeParticles(n, [this] {
        const float d = RandomUnit() * float(radius);
        const float dir = float(direction), half = float(spread) / 2.0f;
        return point.value + RandomDirectionZ(d, dir - half, dir + half);
    });
}

void ZQI_PosArrImitter::SetPositions(const std::vector<D3DXVECTOR3>& positions)
{
    // Particles still standing in the old slots are flagged detached before the table is replaced,
    // so they end at their next step and give nothing back to the old free list.
    for (PositionSlots::Slot& s : state->slots)
        if (s.owner) s.owner->detached = true;
    state = std::make_shared<PositionSlots>();
    for (const D3DXVECTOR3& p : positions) {
        state->freeIndices.push_back(int(state->slots.size()));
        state->slots.push_back({p.x, p.y, p.z, nullptr});
    }
}

void ZQI_PosArrImitter::Detach(int slot)
{
    if (slot < 0 || std::size_t(slot) >= state->slots.size()) return;
    PositionSlots::Slot& s = state->slots[std::size_t(slot)];
    if (s.owner) s.owner->detached = true;
    s.owner = nullptr;
}

CtrlParticleList ZQI_PosArrImitter::Emit(int n)
{
    CtrlParticleList out;
    const int count = n > 0 ? int(SpawnAllowance(std::uint64_t(n))) : 0;
    FreeSlotList& free = state->freeIndices;
    for (int i = 0; i < count && !free.empty(); ++i) {
        // A uniform pick among the free indices; TakeAt removes the picked one, so a slot is
        // handed out again only after its owner gives it back.
        const std::size_t k = std::size_t(crt::rand()) % free.size();
        const int index = free.TakeAt(k);
        PositionSlots::Slot& slot = state->slots[std::size_t(index)];
        CtrlParticleHolder particle(new CtrlParticle(D3DXVECTOR3(slot.x, slot.y, slot.z)));
        auto* death = new IPR_ArrayPtclDeath(index, state);
        particle->AddRoutine(RoutineHolder(death), false);
        slot.owner = death;
        out.push_back(particle);
    }
    return out;
}

IPR_ArrayPtclDeath::~IPR_ArrayPtclDeath()
{
    if (detached || !state) return;
    if (slot < 0 || std::size_t(slot) >= state->slots.size()) return;
    PositionSlots::Slot& s = state->slots[std::size_t(slot)];
    // A slot that was detached and then handed out again names a newer owner; only the current
    // owner frees it, so the index cannot enter the free list twice.
    if (s.owner != this) return;
    s.owner = nullptr;
    state->freeIndices.push_back(slot);
}

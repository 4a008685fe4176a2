#pragma once
// Emission shapes of the classic systems: each makes n new particles at points of a shape,
// never more than the process-wide particle budget allows.
#include <cstdint>
#include <memory>
#include <vector>

#include "framework/paramblocks/geometric_params.h"
#include "framework/params/media_param_t.h"
#include "particles/classic/ctrl_particle.h"
#include "particles/classic/free_slot_list.h"

class ZQI_ImetterGeom {
public:
    // Empty for n <= 0.
    virtual CtrlParticleList Emit(int n) = 0;

protected:
    ~ZQI_ImetterGeom() = default;
    // n capped by the budget; the particles at the points at() gives, in creation order.
    template <class At>
    static CtrlParticleList MakeParticles(int n, At at);
};

class ZQI_PointImitter : public ZQI_ImetterGeom {
public:
    CtrlParticleList Emit(int n) override;
    MediaParamT<D3DXVECTOR3> point{D3DXVECTOR3(0, 0, 0)};
};

// x between the first and last corners by the second draw, y by the first, z 0.
class ZQI_RectImitter : public ZQI_ImetterGeom {
public:
    CtrlParticleList Emit(int n) override;
    MediaQuad quad;
};

// Uniform radius (denser near the centre) in a random direction.
class ZQI_CircleImitter : public ZQI_PointImitter {
public:
    CtrlParticleList Emit(int n) override;
    float diameter = 0.0f;
};

// Uniform radius up to radius, direction within spread about direction (degrees).
class ZQI_SectorImitter : public ZQI_PointImitter {
public:
    CtrlParticleList Emit(int n) override;
    std::uint32_t direction = 0;
    std::uint32_t spread = 0;
    std::uint32_t radius = 0;
};

class IPR_ArrayPtclDeath;

// Fixed positions that hold one particle each. The slots are shared by the emitter and the
// routines of the particles in them, so either may go first.
struct PositionSlots {
    struct Slot {
        float x = 0.0f, y = 0.0f, z = 0.0f;
        IPR_ArrayPtclDeath* owner = nullptr;
    };
    std::vector<Slot> slots;
    FreeSlotList freeIndices;
};

class ZQI_PosArrImitter : public ZQI_ImetterGeom {
public:
    ZQI_PosArrImitter() : state(std::make_shared<PositionSlots>()) {}
    // Random free slots until n are made or none is free.
    CtrlParticleList Emit(int n) override;
    // The positions, all free.
    void SetPositions(const std::vector<D3DXVECTOR3>& positions);
    // The owner takes a slot back: its particle ends at its next step and the slot stays taken.
    void Detach(int slot);

    std::shared_ptr<PositionSlots> state;
};

// Keeps its particle until detached; when the particle goes without being detached, its
// slot becomes free again.
class IPR_ArrayPtclDeath : public InnerParticleRoutine {
public:
    IPR_ArrayPtclDeath(int slot, std::shared_ptr<PositionSlots> state) : slot(slot), state(std::move(state)) {}
    ~IPR_ArrayPtclDeath() override;
    bool Step(float, CtrlParticle&) override { return !detached; }

    int slot;
    std::shared_ptr<PositionSlots> state;
    bool detached = false;
};

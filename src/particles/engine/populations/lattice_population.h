#pragma once
// The lattice source: every unit a channel emits starts a wave over the population's shape
// that births a grid of cells, a column after each column delay and a row after each row
// delay, each cell a particle with a limited life.
#include <cstdint>
#include <vector>

#include "framework/params/scaled_params.h"
#include "particles/engine/populations/source_populations.h"

struct LatticeWave {
    float duration = 0.0f;  // seconds until the last cell
    float elapsed = 0.0f;
    DS_SafePtr<Particle> parent;
};

class ZQI_PtclSysPhys_Lattice : public ZQI_PtclSysPhys_Source {
public:
    // One wave per emission phase of 2 s.
    ZQI_PtclSysPhys_Lattice();
    bool Save(DS_IOF_Archive& ar) override;
    // Version 1 holds the shape first.
    bool Read(DS_IOF_Archive& ar, uint32_t version);
    // Particles, channels and waves.
    void Clear() override;
    // The source's step makes the waves; then each wave births its due cells and is dropped
    // once its parent is gone or its last cell is due.
    ParticleList Update(const ParticleList* context, float dt) override;
    // Whole units become waves; no particle is made here.
    void EmitFromChannel(EmissionChannel& channel, ParticleList& newborns, uint64_t& allowance) override;
    bool Accept(ZQI_PtclSysPhysVisitor& visitor, void* a, void* b) override { return visitor.Lattice(*this, a, b); }

    // (columns - 1) x column delay + (rows - 1) x row delay.
    float WaveDuration() const;

    MediaParamT<unsigned> columns{5u};
    MediaParamT<unsigned> rows{5u};
    MediaParamT<int32_t> flipColumns{0};
    MediaParamT<int32_t> flipRows{0};
    TimeParam columnDelay;  // 0
    TimeParam rowDelay;     // 20 (0.2 s)
    std::vector<DS_SafePtr<LatticeWave>> waves;

private:
    // Cells whose time t = c x column delay + r x row delay lies in [elapsed, elapsed + dt],
    // both ends included, row by row. rowVisits bounds the rows looked at in one update.
    void BirthDueCells(const LatticeWave& wave, float dt, ParticleList& newborns, uint64_t& allowance,
                       uint64_t& rowVisits);
    void BirthCell(const LatticeWave& wave, uint64_t row, uint64_t column, ParticleList& newborns);
};

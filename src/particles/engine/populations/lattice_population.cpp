#include "particles/engine/populations/lattice_population.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "framework/archive/archive.h"
#include "framework/params/param_io.h"
#include "geometry/shapes/shape.h"
#include "particles/engine/particle/spawn_budget.h"
#include "particles/engine/populations/point_groups.h"

namespace {
// Waves held at once; units emitted beyond them are dropped.
constexpr std::size_t kMostWaves = 4096;
// Rows one update looks at over all waves. Rows outside a step's time span are never looked
// at, so only a grid whose cell times keep missing the step (a column delay longer than the
// step) visits rows without births; this stops such a grid of billions of rows.
constexpr uint64_t kMostRowVisits = uint64_t{1} << 20;

struct IndexRange {
    uint64_t first = 1;
    uint64_t last = 0;
};

// The indices k in [0, count) for which k x step may lie in [from, to], with a margin for
// float rounding (the exact test is the caller's); all of them when the step is 0.
IndexRange Candidates(float from, float to, float step, uint64_t count)
{
    if (count == 0) return {};
    const double top = static_cast<double>(count - 1);
    if (!(step > 0.0f)) return {0, count - 1};
    const double lo = std::max(std::floor(static_cast<double>(from) / step) - 2.0, 0.0);
    const double hi = std::min(std::ceil(static_cast<double>(to) / step) + 2.0, top);
    if (!(lo <= hi)) return {};
    return {static_cast<uint64_t>(lo), static_cast<uint64_t>(hi)};
}

// (2i + 1) / 2n, or 1 minus it when flipped.
float CellFraction(uint64_t i, uint64_t n, bool flipped)
{
    const float f = static_cast<float>(2 * i + 1) / (2.0f * static_cast<float>(n));
    return flipped ? 1.0f - f : f;
}
}  // namespace

ZQI_PtclSysPhys_Lattice::ZQI_PtclSysPhys_Lattice()
{
    rate.Assign(1u);
    cycle.duration.Assign(2.0f);
    rowDelay.Set(20u, nullptr);
}

bool ZQI_PtclSysPhys_Lattice::Save(DS_IOF_Archive& ar)
{
    ar.WriteClassHeader(u"ZQI_PtclSysPhys_Lattice", 2);
    WriteParam(ar, columns);
    WriteParam(ar, rows);
    WriteParam(ar, flipColumns);
    WriteParam(ar, flipRows);
    WriteParam(ar, columnDelay);
    WriteParam(ar, rowDelay);
    SaveSourceLevel(ar);
    return true;
}

bool ZQI_PtclSysPhys_Lattice::Read(DS_IOF_Archive& ar, uint32_t version)
{
    if (version < 2) shape.SetObject(ar.ReadObjectByName<ZQI_VGeom2D>().release());
    ReadParamDirect(ar, columns);
    ReadParamDirect(ar, rows);
    ReadParamDirect(ar, flipColumns);
    ReadParamDirect(ar, flipRows);
    for (TimeParam* delay : {&columnDelay, &rowDelay}) {
        ReadParam(ar, *delay);
        delay->NotifyChanged(nullptr);
    }
    ReadSourceLevel(ar);
    return true;
}

void ZQI_PtclSysPhys_Lattice::Clear()
{
    ZQI_PtclSysPhys_Source::Clear();
    waves.clear();
}

float ZQI_PtclSysPhys_Lattice::WaveDuration() const
{
    const int64_t lastColumn = static_cast<int64_t>(columns.value) - 1;
    const int64_t lastRow = static_cast<int64_t>(rows.value) - 1;
    return static_cast<float>(lastColumn) * columnDelay.result + static_cast<float>(lastRow) * rowDelay.result;
}

void ZQI_PtclSysPhys_Lattice::EmitFromChannel(EmissionChannel& channel, ParticleList&, uint64_t&)
{
    const uint64_t due = TakeWholeUnits(channel);
    for (uint64_t k = 0; k < due && waves.size() < kMostWaves; ++k) {
        DS_SafePtr<LatticeWave> wave(new LatticeWave());
        wave->duration = WaveDuration();
        wave->parent = channel.parent;
        waves.push_back(wave);
    }
}

ParticleList ZQI_PtclSysPhys_Lattice::Update(const ParticleList* context, float dt)
{
    ZQI_PtclSysPhys_Source::Update(context, dt);
    ParticleList newborns;
    uint64_t allowance = SpawnAllowance(std::numeric_limits<uint64_t>::max());
    uint64_t rowVisits = kMostRowVisits;
    for (std::size_t i = 0; i < waves.size();) {
        LatticeWave& wave = *waves[i];
        BirthDueCells(wave, dt, newborns, allowance, rowVisits);
        wave.elapsed += dt;
        if (!wave.parent || wave.parent->HasFlag(kParticleDead) || wave.elapsed >= wave.duration) {
            waves.erase(waves.begin() + static_cast<std::ptrdiff_t>(i));
            continue;
        }
        ++i;
    }
    particles.insert(particles.end(), newborns.begin(), newborns.end());
    return newborns;
}

void ZQI_PtclSysPhys_Lattice::BirthDueCells(const LatticeWave& wave, float dt, ParticleList& newborns,
                                            uint64_t& allowance, uint64_t& rowVisits)
{
    ZQI_VGeom2D* s = Shape();
    if (!s || !s->HasUVMapping()) return;
    const uint64_t nColumns = columns.value, nRows = rows.value;
    if (nColumns == 0 || nRows == 0) return;
    const float cd = columnDelay.result, rd = rowDelay.result;
    const float from = wave.elapsed, to = wave.elapsed + dt;
    const float lastColumnTime = static_cast<float>(nColumns - 1) * cd;
    const IndexRange rowRange = Candidates(from - lastColumnTime, to, rd, nRows);
    for (uint64_t r = rowRange.first; r <= rowRange.last && allowance > 0 && rowVisits > 0; ++r) {
        --rowVisits;
        const float rowTime = static_cast<float>(r) * rd;
        const IndexRange columnRange = Candidates(from - rowTime, to - rowTime, cd, nColumns);
        uint64_t born = 0;
        for (uint64_t c = columnRange.first; c <= columnRange.last && allowance > 0; ++c) {
            const float t = static_cast<float>(c) * cd + static_cast<float>(r) * rd;
            if (!(from <= t && t <= to)) {
                // Without a column delay every cell of the row has the row's time.
                if (!(cd > 0.0f)) break;
                continue;
            }
            BirthCell(wave, r, c, newborns);
            --allowance;
            ++born;
        }
        // Without a row delay every row repeats the first.
        if (!(rd > 0.0f) && born == 0) break;
    }
}

void ZQI_PtclSysPhys_Lattice::BirthCell(const LatticeWave& wave, uint64_t row, uint64_t column, ParticleList& newborns)
{
    newborns.push_back(NewChildOf(wave.parent));
    Particle& cell = *newborns.back();
    InitChild(cell);
    ShapeUV uv(CellFraction(row, rows.value, flipRows.value != 0), CellFraction(column, columns.value, flipColumns.value != 0));
    cell.vectors[kVectorShapeUV].x = uv.x;
    cell.vectors[kVectorShapeUV].y = uv.y;
    Shape()->PointAt(uv, &cell.Position(), nullptr);
}

/*
 * Base of the birth geometries. It saves and reads the shared geometry level, and fits each
 * particle made by NewParticle with the default transforms and a random atlas cell. NewParticle
 * resets the particle, places it at position, runs the virtual InitParticle and keeps it in the
 * list. The base InitParticle attaches the defaults without a common oscillator phase. The base
 * CreateInitial and Emit return empty lists, leaving birth to the derived geometries.
 */
#include "particles/engine/geometry/birth_geometry.h"

#include <algorithm>

#include "framework/archive/archive.h"
#include "framework/helpers/math_helpers.h"
#include "framework/params/param_io.h"
#include "particles/engine/geometry/slider_setup.h"
#include "particles/engine/transforms/life_transforms.h"
#include "particles/engine/transforms/oscillator_transforms.h"
#include "particles/engine/transforms/spin_transforms.h"
#include "particles/engine/transforms/transform.h"
#include "platform/win32/crt_rand.h"

namespace {

// Writes the slider's value, then its jitter's value; ReadGeometryLevel reads each pair back with
// ReadJitterParam at the same place.
void WriteJitterPair(DS_IOF_Archive& ar, const ZQI_JitterParam& p)
{
    ar.WriteUInt(p.value);
    ar.WriteUInt(p.jitter.value);
}

}  // namespace

ZQI_PtclSys_Geometry::ZQI_PtclSys_Geometry()
{
    SetUpSlider(size, 0.01f, 0.0f, 0);
    SetUpSlider(translucency, -0.01f, 1.0f, 0);
    // Only the two offset oscillators get an amplitude default here, 50. The size and alpha
    // oscillation blocks keep the block's own setup.
    SetUpSlider(offsetOscillationX.amplitude, 1.0f, 0.0f, 50);
    SetUpSlider(offsetOscillationY.amplitude, 1.0f, 0.0f, 50);
}

bool ZQI_PtclSys_Geometry::Save(DS_IOF_Archive& ar)
{
    SaveGeometryLevel(ar);
    return true;
}

void ZQI_PtclSys_Geometry::SaveGeometryLevel(DS_IOF_Archive& ar) const
{
    // The field order must stay exactly as ReadGeometryLevel takes it, since the reader picks
    // fields back by position alone.
    ar.WriteClassHeader(u"ZQI_PtclSys_Geometry", 1);
    ar.WriteWString(name);
    WriteParam(ar, position);
    WriteOscillationBlock(ar, sizeOscillation);
    WriteOscillationBlock(ar, alphaOscillation);
    WriteJitterPair(ar, size);
    WriteJitterPair(ar, translucency);
    WriteAgeEnvelopeParams(ar, sizeEnvelope);
    WriteAgeEnvelopeParams(ar, alphaEnvelope);
    WriteOscillationBlock(ar, offsetOscillationX);
    WriteOscillationBlock(ar, offsetOscillationY);
    WriteSpinParams(ar, spin);
}

void ZQI_PtclSys_Geometry::ReadGeometryLevel(DS_IOF_Archive& ar)
{
    ar.ReadClassHeader();
    ar.ReadWString(name);
    ReadParamDirect(ar, position);
    ReadOscillationBlock(ar, sizeOscillation);
    ReadOscillationBlock(ar, alphaOscillation);
    ReadJitterParam(ar, size);
    ReadJitterParam(ar, translucency);
    ReadAgeEnvelopeParams(ar, sizeEnvelope);
    ReadAgeEnvelopeParams(ar, alphaEnvelope);
    ReadOscillationBlock(ar, offsetOscillationX);
    ReadOscillationBlock(ar, offsetOscillationY);
    ReadSpinParams(ar, spin);
}

void ZQI_PtclSys_Geometry::PickAtlasCell(Particle& p) const
{
    // The counts come from a texture source; a count below 1 would divide by zero, so it
    // counts as one cell.
    const int32_t columns = std::max(atlasColumns, 1);
    const int32_t rows = std::max(atlasRows, 1);
    const float cellWidth = 1.0f / static_cast<float>(columns);
    const float cellHeight = 1.0f / static_cast<float>(rows);
    // The column is drawn before the row. With 4 columns and 2 rows the cell is 0.25 × 0.5, and
    // column 2, row 1 gives an offset of (0.5, 0.5).
    const int32_t column = crt::rand() % columns;
    const int32_t row = crt::rand() % rows;
    p.atlasCellSize[0] = cellWidth;
    p.atlasCellSize[1] = cellHeight;
    p.atlasCellOffset[0] = static_cast<float>(column) * cellWidth;
    p.atlasCellOffset[1] = static_cast<float>(row) * cellHeight;
}

void ZQI_PtclSys_Geometry::InitParticle(Particle& p)
{
    AttachDefaultTransforms(p, nullptr);
}

void ZQI_PtclSys_Geometry::AttachDefaultTransforms(Particle& p, const float* commonPhase)
{
    // The atlas pick and the spin seeds both draw from crt::rand, so moving these steps changes
    // which draws each one gets.
    PickAtlasCell(p);
    AttachTransform<PtclTr_JitterCtrl>(p, kChannelSize, JitterRef(size));
    AttachTransform<PtclTr_JitterUpdater>(p, kChannelAlpha, JitterRef(translucency));
    struct Wobble {
        int32_t channel;
        const OscillationBlock* block;
        float base;
    };
    // Size and alpha oscillate about 1, and the two offset channels about 0.
    const Wobble wobbles[] = {{kChannelSize, &sizeOscillation, 1.0f},
                              {kChannelAlpha, &alphaOscillation, 1.0f},
                              {kChannelOffsetAlong, &offsetOscillationX, 0.0f},
                              {kChannelOffsetAcross, &offsetOscillationY, 0.0f}};
    for (const Wobble& w : wobbles) {
        // With a common phase, every oscillator of this particle starts from it; otherwise each
        // oscillator's own constructor picks its phase.
        if (commonPhase)
            AttachTransform<PtclTr_Oscilator>(p, w.channel, w.block, w.base, *commonPhase);
        else
            AttachTransform<PtclTr_Oscilator>(p, w.channel, w.block, w.base);
    }
    // For a unit draw in 0..1, startSeed lies in -1..1. The spin sign is a coin flip on rand's low
    // bit.
    const float startSeed = 2.0f * RandomUnit() - 1.0f;
    const float speedSeed = RandomUnit();
    const int32_t sign = (crt::rand() & 1) ? 1 : -1;
    AttachTransform<PtclTr_StandardSpin>(p, &spin, startSeed, speedSeed, sign);
}

ParticleList ZQI_PtclSys_Geometry::CreateInitial(DS_SafePtr<Particle>)
{
    return {};
}

ParticleList ZQI_PtclSys_Geometry::Emit(float, const DS_SafePtr<Particle>&)
{
    return {};
}

void ZQI_PtclSys_Geometry::ClearParticles()
{
    particles.clear();
}

DS_SafePtr<Particle> ZQI_PtclSys_Geometry::NewParticle(const DS_SafePtr<Particle>& parent)
{
    DS_SafePtr<Particle> p(new Particle());
    p->parent = parent;
    // The particle is reset, then placed, then handed to the virtual InitParticle, so a derived
    // InitParticle sees it already at position.
    p->Reset();
    p->Position() = position.value;
    InitParticle(*p);
    // The particle is kept in the list as well as returned, and ClearParticles drops these
    // references.
    particles.push_back(p);
    return p;
}

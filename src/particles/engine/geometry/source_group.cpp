/*
 * Saves and reads sources and source groups as nested records: each class writes its header and
 * fields, then its base's level, and reads them back in the same order. A source group's
 * CreateInitial walks grid indices in row-major order. It writes currentPhase just before each
 * NewParticle call, and InitParticle passes the address of currentPhase to the default transforms.
 * Each position comes from the figure's grid cell or from a random point of the figure.
 */
#include "particles/engine/geometry/source_group.h"

#include "framework/archive/archive.h"
#include "framework/params/param_io.h"
#include "particles/engine/geometry/slider_setup.h"
#include "particles/engine/particle/spawn_budget.h"

// ---- source ----

bool ZQI_PtclSys_Source::Save(DS_IOF_Archive& ar)
{
    SaveSourceLevel(ar);
    return true;
}

void ZQI_PtclSys_Source::SaveSourceLevel(DS_IOF_Archive& ar) const
{
    ar.WriteClassHeader(u"ZQI_PtclSys_Source", 1);
    if (figure.value) figure.value->Save(ar);
    SaveGeometryLevel(ar);
}

void ZQI_PtclSys_Source::ReadSourceLevel(DS_IOF_Archive& ar)
{
    ar.ReadClassHeader();
    std::unique_ptr<ZQI_VFigure> read = ar.ReadObjectByName<ZQI_VFigure>();
    figure.SetFigure(DS_SafePtr<ZQI_VFigure>(read.release()));
    ReadGeometryLevel(ar);
}

// ---- source group ----

ZQI_PSSource_Group::ZQI_PSSource_Group()
{
    // 0.017453292 is π/180, so the slider holds whole degrees and its result holds radians.
    SetUpSlider(rowPhase, 0.017453292f, 0.0f, 0);
    SetUpSlider(columnPhase, 0.017453292f, 0.0f, 0);
}

bool ZQI_PSSource_Group::Save(DS_IOF_Archive& ar)
{
    ar.WriteClassHeader(u"ZQI_PSSource_Group", 1);
    WriteParam(ar, rows);
    WriteParam(ar, columns);
    WriteParam(ar, randomPlacement);
    WriteParam(ar, rowPhase);
    WriteParam(ar, columnPhase);
    SaveSourceLevel(ar);
    return true;
}

bool ZQI_PSSource_Group::Read(DS_IOF_Archive& ar, uint32_t)
{
    ReadParamDirect(ar, rows);
    ReadParamDirect(ar, columns);
    ReadParamDirect(ar, randomPlacement);
    // The phases go through ReadParam while the counts and the mode are read directly, matching
    // the order Save writes them in.
    ReadParam(ar, rowPhase);
    ReadParam(ar, columnPhase);
    ReadSourceLevel(ar);
    return true;
}

void ZQI_PSSource_Group::InitParticle(Particle& p)
{
    AttachDefaultTransforms(p, &currentPhase);
}

ParticleList ZQI_PSSource_Group::CreateInitial(DS_SafePtr<Particle> parent)
{
    // Without a figure (its stored class is unknown) there is nowhere to place the grid.
    ZQI_VFigure* shape = figure.value.Get();
    if (!shape || rows.value == 0 || columns.value == 0) return {};
    // SaturatingProduct keeps rows x columns from wrapping, and the loop makes as many particles
    // as SpawnAllowance grants for that product.
    const uint64_t count = SpawnAllowance(SaturatingProduct(rows.value, columns.value));
    ParticleList made;
    made.reserve(static_cast<std::size_t>(count));
    for (uint64_t k = 0; k < count; ++k) {
        const auto i = static_cast<uint32_t>(k);
        // Row-major index: with 2 rows and 3 columns, i = 4 is row 1, column 1, so the phase is
        // rowPhase/2 + columnPhase/3. The last row and column get (n-1)/n of their phase, never
        // the full phase.
        currentPhase = static_cast<float>(i / columns.value) * rowPhase.result / static_cast<float>(rows.value) +
                       static_cast<float>(i % columns.value) * columnPhase.result / static_cast<float>(columns.value);
        DS_SafePtr<Particle> p = NewParticle(parent);
        if (randomPlacement.value == 0) {
            D3DXVECTOR3 cell(0.0f, 0.0f, 0.0f);
            shape->GridPoint(&cell, i, rows.value, columns.value);
            p->Position() += cell;
        } else {
            // In random mode the point starts at the geometry's position before RandomPoint
            // receives it.
            p->Position() = position.value;
            shape->RandomPoint(&p->Position());
        }
        p->flags |= kParticleRelative | kParticleDiesWithParent;
        made.push_back(p);
    }
    return made;
}

#pragma once
// A steady population on stored positions: each particle is born on a free position, lives
// a fixed time, drifts in a direction from a sector and frees its position when it goes;
// every frame the field is refilled to a density given as a percentage of the positions.
#include <cstdint>

#include "framework/paramblocks/geometric_params.h"
#include "particles/classic/emitters.h"
#include "particles/classic/particle_system_ctrl.h"

class ZQI_FieldPtclSys : public ZQI_ParticleSystemCtrl {
public:
    static constexpr std::uint32_t kVersion = 1;

    ZQI_FieldPtclSys();
    // The positions and free list are copied, not shared.
    ZQI_FieldPtclSys(const ZQI_FieldPtclSys& other);
    // The particles go before the positions they stand on.
    ~ZQI_FieldPtclSys() override;

    bool Save(DS_IOF_Archive& ar) override;
    bool Read(DS_IOF_Archive& ar, std::uint32_t version);
    std::unique_ptr<ZQI_ParticleSystemCtrl> Clone() const override;
    // Empty; on a continuous time line filled at once with particles of random ages.
    void Restart() override;
    CtrlParticleList Emit(float dt) override;

    // How many more particles the density asks for now.
    std::int64_t Missing() const;
    void InitParticle(CtrlParticle& particle, float age);

    TimeParam lifetime;
    UINTSclaleTo<float> density;
    ZQI_PosArrImitter positions;
    MediaSector direction;
    UINTSclaleTo<float> particleSpeed;
};

#pragma once
// The trail emitter: a second population of particles born around each particle of its
// host, drawn towards the host's centre or thrown outwards, with its own parameter block.
#include <cstdint>

#include "particles/classic/classic_params.h"
#include "particles/classic/emitters.h"
#include "particles/classic/rate_counters.h"

class ZQI_ParticleTracer {
public:
    static constexpr std::int32_t kVersion = 4;

    ZQI_ParticleTracer();
    ZQI_ParticleTracer(const ZQI_ParticleTracer& other);
    virtual ~ZQI_ParticleTracer() = default;

    // Its own version first; older versions convert as their records were meant.
    void Read(DS_IOF_Archive& ar);
    void Save(DS_IOF_Archive& ar) const;

    // Trail particles for every host particle (none while the lifetime is 0), then every
    // trail particle stepped by dt.
    void Update(CtrlParticleList& hosts, float scale, float dt);
    virtual void InitParticle(CtrlParticle& particle, const D3DXVECTOR3& target, float scale);

    ZQI_CircleImitter shape;
    ZQI_EvenImitter counter;
    ClassicParticleParams params;
    UINTSclaleTo<float> lifetime;
    UINTSclaleTo<float> spread;
    UINTSclaleTo<float> pull;
    CtrlParticleList particles;
};

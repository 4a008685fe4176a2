#pragma once
// The thin bases the concrete generators stand on: an anchor point, one textured quad on
// that anchor, and a region in which particles are born.
#include <cstdint>

#include "framework/paramblocks/geometric_params.h"
#include "sprites/generators/tex_particle_generator.h"

class DS_StaticGenerator : public DS_TexParticleGenerator {
public:
    static constexpr std::uint32_t kVersion = 1;

    bool Save(DS_IOF_Archive& ar) override { return WriteStaticLevel(ar); }
    void Attach(DS_ParticlesObj& object) override { DS_TexParticleGenerator::Attach(object); }

    bool WriteStaticLevel(DS_IOF_Archive& ar);
    bool Read(DS_IOF_Archive& ar, std::uint32_t version);

    // The anchor in canvas pixels.
    MediaParamT<D3DXVECTOR3> position{D3DXVECTOR3(0.0f, 0.0f, 0.0f)};
};

class DS_SingleRectGN : public DS_StaticGenerator {
public:
    static constexpr std::uint32_t kVersion = 2;

    bool Save(DS_IOF_Archive& ar) override { return WriteSingleRectLevel(ar); }
    // One batch of one quad, built once here.
    void Attach(DS_ParticlesObj& object) override;
    // The picture's corners with the flips and the first colour, when batch 0 locks.
    void BuildQuad();

    bool WriteSingleRectLevel(DS_IOF_Archive& ar);
    bool Read(DS_IOF_Archive& ar, std::uint32_t version);

    MediaQuad quad;
};

class DS_ParticleRctRgnGenerator : public DS_TexParticleGenerator {
public:
    static constexpr std::uint32_t kVersion = 1;

    bool Save(DS_IOF_Archive& ar) override { return WriteRegionLevel(ar); }
    void Attach(DS_ParticlesObj& object) override { DS_TexParticleGenerator::Attach(object); }

    bool WriteRegionLevel(DS_IOF_Archive& ar);
    // After the caller took this level's name and version: the region, then the base level.
    bool Read(DS_IOF_Archive& ar, std::uint32_t version);
    // The region and the base level, as a class that stores the region without a header
    // reads it.
    bool ReadRegionAndBase(DS_IOF_Archive& ar);

    // Corner 0 the low x and y, corner 3 the high ones.
    MediaQuad region;
};

#pragma once
// The generator level of the objects drawn between two points.
#include <cstdint>

#include "sprites/generators/tex_particle_generator.h"

class DS_StringGenerator : public DS_TexParticleGenerator {
public:
    static constexpr std::uint32_t kVersion = 1;

    bool Save(DS_IOF_Archive& ar) override { return WriteStringLevel(ar); }

    // "DS_StringGenerator", 1, start, end, then the textured level.
    bool WriteStringLevel(DS_IOF_Archive& ar);
    // After the caller took this level's class name and version.
    bool Read(DS_IOF_Archive& ar, std::uint32_t version);

    // Canvas pixels.
    MediaParamT<D3DXVECTOR3> start{D3DXVECTOR3(0.0f, 0.0f, 0.0f)};
    MediaParamT<D3DXVECTOR3> end{D3DXVECTOR3(0.0f, 0.0f, 0.0f)};
};

#pragma once
// Texture generators under test: small concrete classes on each base, hand-written stored
// levels, and helpers that read a level after its name and version.
#include <cstdint>
#include <memory>
#include <vector>

#include "framework/archive/archive_reader.h"
#include "sprites/generators/falling_stars.h"
#include "sprites/generators/generator_bases.h"
#include "sprites/generators/particles_obj.h"
#include "sprites/sprite_bytes.h"

namespace genfix {

using spritefix::DescriptionBase;
using spritefix::ExpectEveryCutFails;
using spritefix::Link;
using spritefix::Saved;

// The plainest textured generator: one batch of its particles, drawn through the blend mask
// with picture 0; its update steps the lists, emits and fills the batch.
class TestGenerator : public DS_TexParticleGenerator {
public:
    void Attach(DS_ParticlesObj& object) override
    {
        DS_TexParticleGenerator::Attach(object);
        if (withMask) CreateMaskTarget();
        object.SetBatchCount(1);
    }
    void Update(float t, DS_ParticlesObj& object) override
    {
        DS_ParticleGenerator::Update(t, object);
        EmitFromSources(Total());
        object.SetQuadCount(0, particles.size());
        if (!object.LockBatch(0)) return;
        std::size_t j = 0;
        for (const GeneratorParticle& p : particles) object.AddParticleQuad(0, j++, p, quadSize, 1.0f, firstColour);
        object.UnlockBatch(0);
    }
    void Draw(DS_ABRender& renderer, DS_ParticlesObj& object) override
    {
        DrawBlendMasked(renderer, object, CurrentTexture(0));
    }
    std::unique_ptr<DS_ParticleGenerator> Clone() const override { return std::make_unique<TestGenerator>(*this); }

    float quadSize = 10.0f;
    bool withMask = true;
};

// A single picture drawn through the blend mask.
class TestSingleRect : public DS_SingleRectGN {
public:
    void Draw(DS_ABRender& renderer, DS_ParticlesObj& object) override
    {
        DrawBlendMasked(renderer, object, CurrentTexture(0));
    }
    std::unique_ptr<DS_ParticleGenerator> Clone() const override { return std::make_unique<TestSingleRect>(*this); }
};

// "DS_ParticleGenerator" of the version: sources (1, 2, 3) and (4, 5, 6) from version 2;
// lifetime 7, rate 8, size 9, speed 10, emission 1 from version 3.
inline Bytes GeneratorLevel(std::uint32_t v)
{
    Bytes b = Cat({WStr("DS_ParticleGenerator"), Le32(v)});
    if (v > 1) b = Cat({b, Le32(2), F32(1), F32(2), F32(3), F32(4), F32(5), F32(6)});
    if (v >= 3) b = Cat({b, Le32(7), Le32(8), Le32(9), Le32(10), Le32(1)});
    return Cat({b, DescriptionBase()});
}

// "DS_TexParticleGenerator" of the version over generator level gv: pictures a.png and
// b.png, the effect link, colours 0x112233 at 10 % and 0x445566 at 20 %, blend 2, flips 1
// and 1 from version 2, texture kind 1 from version 3.
inline Bytes TexLevel(std::uint32_t v, std::uint32_t gv = 3)
{
    Bytes b = Cat({WStr("DS_TexParticleGenerator"), Le32(v), Le32(2), Link("a.png", 1), Link("b.png", 2),
                   Link("vantorix.dll", 1110), Le32(0x112233), Le32(10), Le32(0x445566), Le32(20), Le32(2)});
    if (v >= 2) b = Cat({b, Le32(1), Le32(1)});
    if (v > 2) b = Cat({b, Le32(1)});
    return Cat({b, GeneratorLevel(gv)});
}

// Reads bytes whose first level's name and version come first into object.
template <class T>
void ReadLevel(const Bytes& bytes, T& object)
{
    ArchiveReader reader(bytes.data(), bytes.size());
    object.Read(reader.Archive(), reader.Archive().ReadClassHeader());
}

// The runtime object of description, as a slide build makes it.
inline std::unique_ptr<DS_ParticlesObj> Build(DS_ParticleGenerator& description)
{
    std::unique_ptr<DS_ABObj> object = description.CreateRenderObject();
    return std::unique_ptr<DS_ParticlesObj>(static_cast<DS_ParticlesObj*>(object.release()));
}

}  // namespace genfix

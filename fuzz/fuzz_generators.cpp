// Texture generators read from hostile bytes: every read ends in a description or a
// DS_Error, never reads past the bytes it was given, and what was read is built as a slide
// build builds it, stepped for a few frames, drawn into a compositor and saved.
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

#include "framework/archive/archive_reader.h"
#include "framework/archive/byte_writer.h"
#include "player/compositor/ds_2d_light.h"
#include "player/player_readers.h"
#include "player/render/render_context.h"
#include "sprites/generator_readers.h"
#include "sprites/generators/generator_bases.h"
#include "sprites/generators/particles_obj.h"

namespace {

// The single picture level, which no project names by itself.
class FuzzSingleRect : public DS_SingleRectGN {
public:
    void Draw(DS_ABRender& renderer, DS_ParticlesObj& object) override
    {
        DrawBlendMasked(renderer, object, CurrentTexture(0));
    }
    std::unique_ptr<DS_ParticleGenerator> Clone() const override { return std::make_unique<FuzzSingleRect>(*this); }
};

void Play(DS_ParticleGenerator& description)
{
    std::unique_ptr<DS_ABObj> built = description.CreateRenderObject();
    auto& object = static_cast<DS_ParticlesObj&>(*built);
    DS_2D_Light light;
    for (int frame = 0; frame < 6; ++frame) {
        object.Update(static_cast<float>(frame) * 0.15f);
        for (const GeneratorParticle& p : object.Generator().particles)
            if (std::isnan(p.channels[GeneratorParticle::kAge])) __builtin_trap();
        if (object.Generator().sources.size() + object.Generator().particles.size() > DS_ParticleGenerator::kMaxLive)
            __builtin_trap();
        object.LayerCount();
        object.Draw(light);
    }
    CoveredRectList rects;
    object.AddCoveredRect(rects);
    SaveToBytes(object.Generator());
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    static const bool registered = (RegisterPlayerReaders(), RegisterGeneratorReaders(), true);
    (void)registered;
    static RenderContext context;
    SetThreadRenderContext(&context);
    if (size < 1) return 0;
    const bool single = data[0] & 1;
    // An exactly sized copy, so that a read past the end shows under the address sanitizer.
    const std::vector<std::uint8_t> bytes(data + 1, data + size);
    ArchiveReader reader(bytes.data(), bytes.size());
    DS_IOF_Archive& ar = reader.Archive();
    try {
        if (single) {
            FuzzSingleRect description;
            description.Read(ar, ar.ReadClassHeader());
            Play(description);
        } else {
            std::unique_ptr<DS_IOF_Item> item = ar.ReadObjectByName<DS_IOF_Item>();
            if (auto* generator = dynamic_cast<DS_ParticleGenerator*>(item.get())) Play(*generator);
        }
    } catch (const DS_Error&) {
    }
    SetThreadRenderContext(nullptr);
    return 0;
}

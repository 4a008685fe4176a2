#include "particles/classic/block_swap.h"

#include <memory>
#include <vector>

#include "framework/archive/archive.h"
#include "framework/archive/archive_reader.h"
#include "framework/archive/byte_writer.h"
#include "particles/classic/classic_params.h"

namespace {

std::vector<std::uint8_t> StoredBody(const ClassicParticleParams& block)
{
    auto writer = std::make_unique<DS_IOF_ByteWriter>();
    DS_IOF_ByteWriter* out = writer.get();
    DS_IOF_Archive ar(std::move(writer));
    block.Save(ar);
    return out->TakeBytes();
}

void ReadBody(ClassicParticleParams& block, const std::vector<std::uint8_t>& bytes)
{
    ArchiveReader reader(bytes.data(), bytes.size());
    block.Read(reader.Archive(), ClassicParticleParams::kVersion);
}

}  // namespace

// Through the stored form: that is exactly what the blocks carry from a project (the
// alpha envelope's end level, never stored, keeps its default in both).
void SwapStoredBlocks(ClassicParticleParams& a, ClassicParticleParams& b)
{
    const std::vector<std::uint8_t> fromA = StoredBody(a), fromB = StoredBody(b);
    ReadBody(a, fromB);
    ReadBody(b, fromA);
    const zqi_string name = a.presetName.value;
    a.presetName.value = b.presetName.value;
    b.presetName.value = name;
}

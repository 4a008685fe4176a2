// Parameter blocks are read from project files: a hostile colour count or string length must
// end in DS_Error, never in a read past the end or an allocation sized by the count.
#include <cstddef>
#include <cstdint>

#include "framework/archive/archive_reader.h"
#include "framework/archive/ds_error.h"
#include "framework/paramblocks/colour_params.h"
#include "framework/paramblocks/geometric_params.h"
#include "framework/paramblocks/text_params.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    if (size == 0) return 0;
    // The first byte picks the block, so each reader meets every shape of input.
    ArchiveReader reader(data + 1, size - 1);
    DS_IOF_Archive& ar = reader.Archive();
    try {
        switch (data[0] % 6) {
        case 0: { ParticleColorParams block; ReadParticleColorParams(ar, block); (void)block.ColourAtPosition(0.5f); break; }
        case 1: { TextParams block; ReadTextParams(ar, block); break; }
        case 2: { TextStyleParams block; ReadTextStyleParams(ar, block); break; }
        case 3: { TextDecorParams block; ReadTextDecorParams(ar, block); break; }
        case 4: { MediaQuad quad; ReadMediaQuad(ar, quad); break; }
        default: { MediaRectangle rect; ReadMediaRectangle(ar, rect); (void)rect.HitTest(1.0f, 2.0f); break; }
        }
    } catch (const DS_Error&) {
    }
    return 0;
}

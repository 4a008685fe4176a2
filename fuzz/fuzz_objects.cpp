// Time lines, timing blocks, legacy time-line controls, description levels and cameras read
// from hostile bytes: every read ends in a value or a DS_Error, never reads past the bytes it
// was given, and what was read runs a few frames and saves without fault.
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <vector>

#include "framework/archive/archive_reader.h"
#include "framework/archive/byte_writer.h"
#include "player/camera/camera.h"
#include "player/objects/view_obj_ctrl.h"
#include "player/player_readers.h"
#include "player/timing/smart_timing.h"
#include "player/timing/time_line_control.h"

namespace {

void RunFrames(ZQI_Timing& t)
{
    t.BindAfterBuild();
    for (int frame = 0; frame < 8; ++frame) {
        t.Advance(static_cast<float>(frame) * 0.15f);
        const float level = t.GetLevel();
        if (std::isnan(level)) __builtin_trap();
        (void)t.GetState();
        (void)t.GetOnFraction();
        (void)t.GetCycleLength();
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    static const bool registered = (RegisterPlayerReaders(), true);
    (void)registered;
    if (size < 2) return 0;
    const std::uint8_t kind = data[0] % 6;
    const std::uint32_t version = data[1] % 7;
    // An exactly sized copy, so that a read past the end shows under the address sanitizer.
    const std::vector<std::uint8_t> body(data + 2, data + size);
    ArchiveReader reader(body.data(), body.size());
    DS_IOF_Archive& ar = reader.Archive();
    try {
        switch (kind) {
        case 0: {
            auto t = ar.ReadObjectByName<ZQI_Timing>();
            RunFrames(*t);
            SaveToBytes(*t);
            break;
        }
        case 1: {
            ZQI_SmartTiming block;
            block.Read(ar, version);
            RunFrames(*block.Current());
            SaveToBytes(block);
            break;
        }
        case 2: {
            DS_TimeLineControl control;
            control.Read(ar, version);
            ZQI_SmartTiming block;
            ConvertLegacyTimeLine(control, block);
            RunFrames(*block.Current());
            break;
        }
        case 3: {
            DS_ABObj_Constructor description;
            description.Read(ar, version);
            RunFrames(*description.timing.Current());
            SaveToBytes(description);
            break;
        }
        case 4: {
            DSM_Camera camera;
            camera.Read(ar, version);
            camera.Restart(true);
            for (int frame = 0; frame < 8; ++frame) camera.Update(static_cast<float>(frame) * 0.15f);
            SaveToBytes(camera);
            break;
        }
        default: {
            DS_ViewObjCtrl description;
            description.Read(ar);
            DS_IOF_Archive out(std::make_unique<DS_IOF_ByteWriter>());
            description.Write(out);
            break;
        }
        }
    } catch (const DS_Error&) {
    }
    return 0;
}

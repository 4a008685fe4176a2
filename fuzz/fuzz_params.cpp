// Value graphs, time envelopes and wrapped parameters read from hostile bytes: every read
// ends in an object or a DS_Error, and evaluating what was read ends promptly.
#include <cstddef>
#include <cstdint>
#include <cstring>

#include "framework/archive/archive_reader.h"
#include "framework/archive/registration.h"
#include "framework/chrono/chrono_wrap_io.h"
#include "framework/graphs/value_graph.h"
#include "framework/params/jitter_graph_block.h"
#include "framework/params/param_io.h"

namespace {

// Both lookups share one cursor value, starting at 1, the second at twice x; the maximum is then
// taken.
void Exercise(ZQI_VGraph& g, float x)
{
    uint32_t cursor = 1;
    g.ValueAt(x, &cursor);
    g.ValueAt(x * 2.0f, &cursor);
    g.MaxValue();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    static const bool registered = (RegisterAllReaders(), true);
    (void)registered;
    // One kind byte and four bytes of time come first, so anything under five bytes carries no
    // archive.
    if (size < 5) return 0;
    float t;
    // Any bit pattern reaches the evaluators as time, NaN and infinities included.
    std::memcpy(&t, data + 1, 4);
    // Kind 0 reads a value graph, 1 a time envelope, 2 a wrapped parameter, 3 a jitter block then
    // an age envelope.
    const std::uint8_t kind = data[0] % 4;
    ArchiveReader reader(data + 5, size - 5);
    DS_IOF_Archive& ar = reader.Archive();
    ChronoClock clock;
    SetCurrentChronoClock(&clock);
    try {
        switch (kind) {
        case 0: {
            auto g = ar.ReadObjectByName<ZQI_VGraph>();
            Exercise(*g, t);
            break;
        }
        case 1: {
            auto e = ar.ReadObjectByName<ZQI_ChronoCtrl>();
            e->Evaluate(t);
            e->Evaluate(t * 0.5f);
            e->Evaluate(t * 4.0f);
            break;
        }
        case 2: {
            ChronoWrap<UINTSclaleTo<float>> wrap;
            ReadChronoWrap(ar, wrap);
            // The wrapped parameter is driven only through the clock, ticked at zero, t and t plus
            // 0.1.
            clock.Tick(0.0f);
            clock.Tick(t);
            clock.Tick(t + 0.1f);
            break;
        }
        default: {
            JitterGraphBlock block;
            ReadJitterGraphBlock(ar, block);
            block.ValueAt(t, 0.5f);
            AgeEnvelopeParams env;
            // The envelope is read from the bytes that follow the jitter block in the same
            // archive.
            ReadAgeEnvelopeParams(ar, env);
            env.AgeFactor(t);
            break;
        }
        }
    } catch (const DS_Error&) {
    }
    // Cleared after the try block, after a DS_Error too, so no later run sees this run's clock.
    SetCurrentChronoClock(nullptr);
    return 0;
}

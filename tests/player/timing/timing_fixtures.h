#pragma once
// Pieces shared by the time-line, timing-block and description tests: stored records written
// by hand, a runtime object that does nothing of its own, and the cut-at-every-byte check.
#include <cstddef>
#include <functional>
#include <memory>

#include <gtest/gtest.h>

#include "framework/archive/archive_reader.h"
#include "framework/archive/byte_fixtures.h"
#include "framework/framework_bytes.h"
#include "player/objects/render_obj.h"

namespace timingfix {

inline Bytes Segment(float start, float end, float fadeInEnd, float fadeOutStart)
{
    return Cat({F32(start), F32(end), F32(fadeInEnd), F32(fadeOutStart)});
}

inline Bytes TimingBase() { return Cat({WStr("ZQI_Timing"), Le32(1)}); }

inline Bytes ContinuousRecord() { return Cat({WStr("ZQI_ContinuesTimeLine"), Le32(1), TimingBase()}); }

// A runtime object whose update only counts its calls and keeps the last local clock.
class PlainObject : public DS_ABObj {
public:
    explicit PlainObject(std::unique_ptr<DS_ABObj_Constructor> clone) : DS_ABObj(std::move(clone)) {}
    void Update(float localClock) override
    {
        lastClock = localClock;
        ++updates;
    }
    float lastClock = -1.0f;
    int updates = 0;
};

// Reading every non-empty proper prefix of bytes (from an exactly sized block) throws DS_Error.
// An empty block is no source at all, which an archive reads as nothing.
inline void ExpectEveryCutFails(const Bytes& bytes, const std::function<void(DS_IOF_Archive&)>& read)
{
    for (std::size_t count = 1; count < bytes.size(); ++count) {
        SCOPED_TRACE(count);
        Bytes cut(bytes.begin(), bytes.begin() + static_cast<std::ptrdiff_t>(count));
        cut.shrink_to_fit();
        ArchiveReader reader(cut.data(), cut.size());
        EXPECT_THROW(read(reader.Archive()), DS_Error);
    }
}

}  // namespace timingfix

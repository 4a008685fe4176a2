#pragma once
// Hand-built records of the classic systems: the parameter block body of every stored
// version, the system level of every version, and the through-space level, with distinct
// values so that each field read can be told from its neighbours.
#include <bit>
#include <cstdint>
#include <memory>

#include "framework/archive/archive.h"
#include "framework/archive/byte_fixtures.h"
#include "framework/archive/registration.h"
#include "framework/paramblocks/block_io.h"
#include "particles/classic/classic_readers.h"
#include "particles/classic/ctrl_particle.h"
#include "particles/classic/through_space.h"
#include "particles/engine/stored_bytes.h"
#include "player/player_readers.h"
#include "player/resources/file_link_io.h"

namespace classicbytes {

inline Bytes Header(const char* name, std::uint32_t version) { return Cat({WStr(name), Le32(version)}); }
inline Bytes Le64(std::int64_t v)
{
    return Cat({Le32(std::uint32_t(std::uint64_t(v))), Le32(std::uint32_t(std::uint64_t(v) >> 32))});
}
inline Bytes Link(const char* path, std::int64_t id) { return Cat({WStr(path), Le64(id)}); }

// One image link "c:\\spark.png" (id 7): the named list of version 5 from v 7 on, a count
// and links before.
inline Bytes TextureList(std::int32_t v)
{
    if (v < 7) return Cat({Le32(1), Link("c:\\spark.png", 7)});
    DS_NamedFileLinkData data({DS_ImageFileLink(u"c:\\spark.png", 7)});
    data.gridColumns = 4;
    data.gridRows = 2;
    data.path = u"c:\\spark.png";
    data.id = 7;
    return WriteWith([&](DS_IOF_Archive& ar) { WriteNamedFileLinkData(ar, data); });
}

inline Bytes Oscillation(std::uint32_t amplitude, std::uint32_t frequency, std::int32_t mode)
{
    return Cat({Le32(amplitude), Le32(frequency), Le32(std::uint32_t(mode))});
}

// The block body of version v with the values the tests below check. The alpha start level
// is stored twice (the second wins); a writer stores the one value twice.
inline Bytes BlockBody(std::int32_t v, std::uint32_t firstAlphaStart = 13)
{
    Bytes b = Cat({TextureList(v), Link("vantorix.dll", 1000), Le32(3), Le32(1), Le32(1), Le32(0), Le32(40)});
    if (v >= 11)
        b = Cat({b, Le32(1), Le32(3), Le32(0x0000FF), Le32(0x00FF00), Le32(0xFF0000), Le32(2), Le32(1), Le32(20)});
    else
        b = Cat({b, Le32(0x0000FF), Le32(20)});
    if (v <= 1) return b;
    b = Cat({b, Le32(10), Le32(80), Le32(5), Le32(70), Le32(30), Le32(40), Le32(2), Le32(4), Le32(25), Le32(1)});
    if (v >= 3) b = Cat({b, Le32(11), Le32(12), Le32(firstAlphaStart), Le32(14)});
    if (v >= 4) b = Cat({b, Le32(1), Le32(45), Le32(10)});
    if (v >= 5) b = Cat({b, Le32(2), Le32(60), Le32(0x00FF00), Le32(150), Le32(3)});
    if (v >= 6) b = Cat({b, Link("vantorix.dll", 202)});
    if (v >= 8) b = Cat({b, Oscillation(80, 20, 1), Oscillation(90, 30, 2)});
    if (v >= 9) b = Cat({b, Le32(0x11), Le32(2), Le32(7), Le32(8)});
    if (v >= 10) b = Cat({b, Oscillation(60, 40, 1), Oscillation(70, 50, 2)});
    return b;
}

// The description level below every classic system, as its own writer stores it.
inline Bytes DescriptionLevel()
{
    DS_ABObj_Constructor d;
    d.name = u"stars";
    return WriteWith([&](DS_IOF_Archive& ar) { d.WriteBody(ar); });
}

// The system level of version v: version 5 carries a version-b block, older ones the flat
// layout with shape index 5 (and for 3 and 4 a list [5, 1]).
inline Bytes SystemLevel(std::uint32_t v, std::int32_t blockVersion = 11, std::uint32_t firstAlphaStart = 13)
{
    if (v >= 5)
        return Cat({Header("ZQI_ParticleSystemCtrl", v), Le32(std::uint32_t(blockVersion)), WStr("preset"),
                    BlockBody(blockVersion, firstAlphaStart), Le32(150), DescriptionLevel()});
    Bytes b = Cat({Header("ZQI_ParticleSystemCtrl", v), TextureList(1)});
    b = Cat({b, v <= 2 ? Le32(5) : Cat({Le32(2), Le32(5), Le32(1)})});
    b = Cat({b, Link("vantorix.dll", 1000), Le32(3), Le32(40), Le32(0x0000FF), Le32(20)});
    if (v > 1) b = Cat({b, Le32(1), Le32(1), Le32(0)});
    if (v == 4) b = Cat({b, Le32(150)});
    return Cat({b, DescriptionLevel()});
}

// The through-space level of version v over a version-5 system level.
inline Bytes ThroughSpaceRecord(std::uint32_t v, bool receding = false, std::int32_t blockVersion = 11,
                                std::uint32_t firstAlphaStart = 13)
{
    Bytes b = Cat({Header("ZQI_ThroughSpaceCtrl", v), Le32(50)});
    for (float f : {0.f, 0.f, 0.f, 0.f, 64.f, 0.f, 48.f, 0.f, 0.f, 64.f, 48.f, 0.f}) b = Cat({b, LeF(f)});
    b = Cat({b, Le32(25), Le32(1), LeF(32.f), LeF(24.f), LeF(0.f), Bytes{std::uint8_t(receding ? 1 : 0)}});
    if (v > 1) b = Cat({b, Le32(200)});
    return Cat({b, SystemLevel(5, blockVersion, firstAlphaStart)});
}

inline void RegisterClassic()
{
    RegisterPlayerReaders();
    RegisterClassicParticleReaders();
}

// Reads one description by class name, all of its bytes.
template <class T>
std::unique_ptr<T> ReadDescription(const Bytes& bytes)
{
    RegisterClassic();
    std::unique_ptr<DS_IOF_Item> item;
    EXPECT_EQ(ReadFrom(bytes, [&](DS_IOF_Archive& ar) { item = ar.ReadObjectByName<DS_IOF_Item>(); }), 0u);
    auto* typed = dynamic_cast<T*>(item.get());
    EXPECT_NE(typed, nullptr);
    if (typed) item.release();
    return std::unique_ptr<T>(typed);
}

}  // namespace classicbytes

namespace classicbytes {

// The trail emitter's record of version v: rate 50, lifetime 150, spread 40, pull 25.
inline Bytes TracerRecord(std::int32_t v, std::uint32_t firstAlphaStart = 13)
{
    Bytes b = Le32(std::uint32_t(v));
    if (v > 1) b = Cat({b, Le32(11), WStr("trail"), BlockBody(11, firstAlphaStart)});
    b = Cat({b, Le32(50), Le32(150)});
    if (v < 2) b = Cat({b, Le32(12)});
    b = Cat({b, Le32(40), Le32(25)});
    if (v < 4) b = Cat({b, Le32(9)});
    return b;
}

// A system whose emission steps are counted instead of made: what a restart's pre-roll runs.
template <class System>
class StepCounting : public System {
public:
    CtrlParticleList Emit(float) override
    {
        ++steps;
        return {};
    }
    int steps = 0;
};

// The emission steps a fresh system's restart runs.
template <class System>
int RestartSteps()
{
    StepCounting<System> s;
    s.Restart();
    return s.steps;
}

}  // namespace classicbytes

#pragma once
// Hand-built records of the engine's stored classes: level headers, the effect base level, the
// population base levels, and the small objects (graph, gradient, envelope) that records hold,
// written by their own writers.
#include <cstdint>
#include <memory>
#include <string_view>

#include "framework/archive/registration.h"
#include "framework/chrono/chrono.h"
#include "framework/graphs/value_graph.h"
#include "geometry/gradients/gradients.h"
#include "particles/engine/engine_readers.h"
#include "particles/engine/stored_bytes.h"

inline Bytes Header(std::string_view className, std::uint32_t version)
{
    return Cat({WStr(className), Le32(version)});
}

// The effect base level: name "n"; from version 2 an empty descriptor name; from 3 the flag.
inline Bytes EffectBase(std::uint32_t version = 3, bool timeFlag = true)
{
    Bytes b = Cat({Header("ZQI_ParticlSystem_Effect", version), WStr("n")});
    if (version > 1) b = Cat({b, WStr("")});
    if (version > 2) b.push_back(timeFlag ? 1 : 0);
    return b;
}

// The point and population base levels, population version 1 (no shaper, no shape).
inline Bytes PointsBase()
{
    return Cat({Header("ZQI_PtclSysPhys_Points", 1), Header("ZQI_PtclSys_Physics", 1)});
}

inline Bytes ConstGraphBytes()
{
    return WriteWith([](DS_IOF_Archive& ar) { ZQI_VGraph_Const().Save(ar); });
}

inline Bytes LinearGradientBytes()
{
    return WriteWith([](DS_IOF_Archive& ar) { ZQI_VGradient_Linear().Save(ar); });
}

inline Bytes DefaultEnvelopeBytes()
{
    return WriteWith([](DS_IOF_Archive& ar) { ZQI_Chrono_Default().Save(ar); });
}

inline void RegisterEngine()
{
    RegisterParticleEngineReaders();
}

// Reads one record by class name through the item registry, all of it.
template <class T>
std::unique_ptr<T> ReadItem(const Bytes& bytes)
{
    RegisterEngine();
    std::unique_ptr<ZQI_IOF_Item> item;
    EXPECT_EQ(ReadFrom(bytes, [&](DS_IOF_Archive& ar) { item = ar.ReadObjectByName<ZQI_IOF_Item>(); }), 0u);
    auto* typed = dynamic_cast<T*>(item.get());
    EXPECT_NE(typed, nullptr);
    if (typed) item.release();
    return std::unique_ptr<T>(typed);
}

// Every cut of a record read by class name fails.
inline void ExpectEveryItemCutFails(const Bytes& bytes)
{
    RegisterEngine();
    ExpectEveryCutFails(bytes, [](DS_IOF_Archive& ar) { ar.ReadObjectByName<ZQI_IOF_Item>(); });
}

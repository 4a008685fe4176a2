#pragma once
// An origin shaper builds a population's shape from its current one. Shapers are made only by
// name through their registry, which nothing fills in the player: every stored shaper name
// gives no shaper, and the population keeps the shape it read.
#include <memory>
#include <string_view>

#include "framework/archive/class_factory.h"
#include "framework/zqi_string.h"

class ZQI_VGeom2D;

class OriginShaper {
public:
    virtual ~OriginShaper() = default;
    // The class name the population stores.
    virtual zqi_string Name() const = 0;
    // A new shape made from the current one (which may be null), or null.
    virtual std::unique_ptr<ZQI_VGeom2D> MakeShape(ZQI_VGeom2D* current) = 0;
};

// Wide class name to reader, made on first use.
ClassReaderRegistry<OriginShaper>& OriginShaperRegistry();

// A new default shaper of a registered name, or null.
std::unique_ptr<OriginShaper> CreateOriginShaperByName(std::u16string_view name);

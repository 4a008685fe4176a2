/*
 * Thin access points to the generic reader registry and the default-by-name factory, specialised
 * for origin shapers.
 */
#include "particles/engine/populations/origin_shaper.h"

#include "geometry/shapes/shape.h"

ClassReaderRegistry<OriginShaper>& OriginShaperRegistry()
{
    return GetReaderRegistry<OriginShaper>();
}

std::unique_ptr<OriginShaper> CreateOriginShaperByName(std::u16string_view name)
{
    return CreateDefaultByName<OriginShaper>(name);
}

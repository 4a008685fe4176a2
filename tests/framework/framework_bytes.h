#pragma once
// Stored-form pieces shared by the parameter, graph and envelope fixtures.
#include <cstring>

#include "framework/archive/byte_fixtures.h"

inline Bytes F32(float f)
{
    std::uint32_t u;
    std::memcpy(&u, &f, 4);
    return Le32(u);
}

// A record level's head: class name, version 1.
inline Bytes Header(const char* name)
{
    return Cat({WStr(name), Le32(1)});
}

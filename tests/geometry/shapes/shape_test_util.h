#pragma once
// Reading geometry objects from hand-written bytes, and the random draws the scene makes.
#include <gtest/gtest.h>

#include <cstddef>
#include <memory>

#include "framework/archive/archive_reader.h"
#include "framework/archive/byte_writer.h"
#include "framework/framework_bytes.h"
#include "geometry/geometry_readers.h"
#include "platform/d3dx9/math/d3dx9_math.h"
#include "platform/win32/crt_rand.h"

// Reads one object by class name through Base's registry; left gets the bytes not read.
template <class Base>
std::unique_ptr<Base> ReadByName(const Bytes& bytes, std::size_t* left = nullptr)
{
    RegisterGeometryReaders();
    ArchiveReader reader(bytes.data(), bytes.size());
    auto object = reader.Archive().ReadObjectByName<Base>();
    if (left) *left = static_cast<std::size_t>(reader.Buffer().BytesLeft());
    return object;
}

inline Bytes Vec3Bytes(float x, float y, float z) { return Cat({F32(x), F32(y), F32(z)}); }

// The next n draws after srand(seed), as rand() / 32767.
struct Draws {
    Draws(unsigned seed, int n)
    {
        crt::srand(seed);
        for (int i = 0; i < n && i < 8; ++i) r[i] = static_cast<float>(crt::rand()) / 32767.0f;
        crt::srand(seed);
    }
    float r[8] = {};
};

inline void ExpectVec3Near(const D3DXVECTOR3& actual, const D3DXVECTOR3& expected, float tolerance, const char* what = "")
{
    EXPECT_NEAR(actual.x, expected.x, tolerance) << what;
    EXPECT_NEAR(actual.y, expected.y, tolerance) << what;
    EXPECT_NEAR(actual.z, expected.z, tolerance) << what;
}

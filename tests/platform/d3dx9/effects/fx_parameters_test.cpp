/*
 * Checks `fx::ParameterValues` against a compiled effect. Each test compiles `kSource`, builds
 * values from the effect, and reads the packed buffer at byte offsets taken from
 * `effect->globals`. The tests cover initial values, partial and oversized writes, matrix layout,
 * and the conversion of floats written to int and bool parameters.
 */
#include "platform/d3dx9/effects/fx_parameters.h"

#include <gtest/gtest.h>

#include <cstring>

namespace {

// The pixel shader reads every numeric parameter, including one element of each matrix.
const char* kSource =
    "float4 Tint = {1, 2, 3, 4};\n"
    "float Weights[3] = {0.5, 0.25, 0.125};\n"
    "float4x4 M;\n"
    "float4x3 Skew;\n"
    "int Count = 7;\n"
    "bool Flag;\n"
    "texture Tex;\n"
    "float4 PS() : COLOR { return Tint * Weights[Count] + M[1] + Skew[3].xyzz + Flag; }\n"
    "technique T { pass { PixelShader = compile ps_3_0 PS(); } }\n";

// Reads 4 bytes at a byte offset through `memcpy`, which avoids alignment and aliasing problems.
// It holds a reference, so it must not outlive the packed vector.
struct Reader {
    const std::vector<std::uint8_t>& bytes;
    float F(std::uint32_t at) const
    {
        float f;
        std::memcpy(&f, bytes.data() + at, 4);
        return f;
    }
    std::uint32_t U(std::uint32_t at) const
    {
        std::uint32_t u;
        std::memcpy(&u, bytes.data() + at, 4);
        return u;
    }
};

TEST(FxParameters, InitialValuesArePackedAtTheReflectedOffsets)
{
    fx::CompileResult r = fx::CompileEffect(kSource);
    ASSERT_TRUE(r.effect) << r.error;
    fx::ParameterValues values(r.effect);
    const fx::GlobalsLayout& g = r.effect->globals;
    Reader read{values.Packed()};
    // `Tint + 12` is the fourth float (3 × 4 bytes), which holds the initializer's 4.
    std::uint32_t tint = g.Find("Tint")->offset, weights = g.Find("Weights")->offset;
    EXPECT_EQ(read.F(tint + 12), 4.0f);
    EXPECT_EQ(read.F(weights), 0.5f);
    EXPECT_EQ(read.F(weights + 16), 0.25f);  // array elements sit 16 bytes apart
    EXPECT_EQ(read.F(weights + 32), 0.125f);
    // The int initializer is stored as integer bits, not as a float, so it is read back with `U`.
    EXPECT_EQ(read.U(g.Find("Count")->offset), 7u);
}

TEST(FxParameters, FewerValuesThanDeclaredSetTheLeadingOnes)
{
    fx::CompileResult r = fx::CompileEffect(kSource);
    ASSERT_TRUE(r.effect) << r.error;
    fx::ParameterValues values(r.effect);
    // Writing fewer values than the size changes only the leading components. Tint `{9, 8}` keeps
    // 3 and 4, and `Weights {1}` keeps the other two elements. Values past the size are ignored,
    // as the six-value Tint case shows.
    struct {
        const char* name;
        std::vector<float> set;
        std::vector<float> expected;
    } cases[] = {
        {"Tint", {9, 8}, {9, 8, 3, 4}},
        {"Tint", {5, 6, 7, 8, 99, 99}, {5, 6, 7, 8}},
        {"Weights", {1}, {1, 0.25f, 0.125f}},
        {"Count", {3}, {3}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        int index = values.Find(c.name);
        ASSERT_GE(index, 0);
        ASSERT_TRUE(values.SetFloats(index, c.set.data(), c.set.size()));
        std::vector<float> got(values.Size(index));
        ASSERT_TRUE(values.GetFloats(index, got.data(), got.size()));
        EXPECT_EQ(got, c.expected);
    }
    // A texture parameter takes no floats.
    EXPECT_FALSE(values.SetFloats(values.Find("Tex"), cases[0].set.data(), 1));
    EXPECT_EQ(values.Find("Nope"), -1);
}

TEST(FxParameters, MatricesKeepD3DRowsAsHlslRowsAndIntsAndBoolsConvert)
{
    fx::CompileResult r = fx::CompileEffect(kSource);
    ASSERT_TRUE(r.effect) << r.error;
    fx::ParameterValues values(r.effect);
    float m[16];
    for (int i = 0; i < 16; ++i) m[i] = static_cast<float>(i);  // element (r, c) = 4r + c
    ASSERT_TRUE(values.SetMatrix(values.Find("M"), m));
    ASSERT_TRUE(values.SetMatrix(values.Find("Skew"), m));
    float flag = 0.5f, count = -2.0f;
    values.SetFloats(values.Find("Flag"), &flag, 1);
    values.SetFloats(values.Find("Count"), &count, 1);

    const fx::GlobalsLayout& g = r.effect->globals;
    Reader read{values.Packed()};
    // Column-major packing by default: HLSL column c of the matrix is contiguous.
    std::uint32_t at = g.Find("M")->offset;
    // For (row 1, col 2) the value 6 must sit at `col * 16 + row * 4` = 36 bytes.
    for (int row = 0; row < 4; ++row)
        for (int col = 0; col < 4; ++col)
            EXPECT_EQ(read.F(at + static_cast<std::uint32_t>(col * 16 + row * 4)), static_cast<float>(row * 4 + col)) << row << col;
    // Skew takes rows 0–3 and columns 0–2 of `m`. Row 3, column 2 reading 14 = 4·3+2 shows that
    // the rows of `m` are read with a stride of 4 floats, not 3.
    const fx::UniformMember* skew = g.Find("Skew");
    EXPECT_EQ(skew->columns, 4);  // four HLSL rows
    EXPECT_EQ(skew->vecSize, 3);
    EXPECT_EQ(read.F(skew->offset + 2 * skew->matrixStride + 3 * 4), 14.0f);  // row 3, column 2
    // A float of 0.5 written to a bool packs as 1, and −2.0 written to the int packs as −2.
    EXPECT_EQ(read.U(g.Find("Flag")->offset), 1u);
    EXPECT_EQ(static_cast<std::int32_t>(read.U(g.Find("Count")->offset)), -2);
}

}  // namespace

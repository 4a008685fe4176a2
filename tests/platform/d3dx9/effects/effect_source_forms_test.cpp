// Effect sources as they are written in the wild, each a small fixture compiled and drawn.
#include <gtest/gtest.h>

#include "effect_fixture.h"

namespace {

using fxtest::EffectTest;


TEST_F(EffectTest, ATechniqueThatCannotBeBuiltIsRefusedAloneAndTheOthersDraw)
{
    const std::string source =
        "PixelShader Legacy = asm { ps_1_1\n tex t0\n mov r0, t0 };\n"
        "float4 Green() : COLOR { return float4(0, 1, 0, 1); }\n"
        "technique Assembly { pass { PixelShader = asm { ps_1_1 mov r0, v0 }; } }\n"
        "technique OldProfile { pass { PixelShader = compile ps_1_1 Green(); } }\n"
        "technique AsmVariable { pass { ZEnable = FALSE; } pass { PixelShader = (Legacy); } }\n"
        "technique Modern { pass { PixelShader = compile ps_2_0 Green(); } }\n";
    testing::internal::CaptureStderr();
    ComPtr<ID3DXEffect> effect = Create(source);
    std::string err = testing::internal::GetCapturedStderr();
    ASSERT_TRUE(effect);
    for (const char* refused : {"Assembly", "OldProfile", "AsmVariable"}) {
        SCOPED_TRACE(refused);
        EXPECT_EQ(effect->ValidateTechnique(refused), E_FAIL);
        EXPECT_NE(effect->SetTechnique(refused), D3D_OK);
        EXPECT_NE(err.find(std::string("technique ") + refused + " refused"), std::string::npos) << err;
    }
    EXPECT_EQ(effect->ValidateTechnique("Modern"), D3D_OK);
    EXPECT_NE(effect->ValidateTechnique("Missing"), D3D_OK);
    // A new effect starts on the first technique that can draw.
    EXPECT_STREQ(effect->GetCurrentTechnique(), "Modern");
    EXPECT_COLOUR(DrawCentre(effect.Get()), 0xFF00FF00);
}

}  // namespace

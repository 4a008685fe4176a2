// The render-target scale cap: the switch's text, and the default by renderer.
#include <gtest/gtest.h>

#include "platform/d3d9/render_target_scale.h"

namespace {

using d3d9gl::kNoRenderTargetScaleCap;
using d3d9gl::RenderTargetScaleCapFrom;

struct CapCase {
    const char* text;
    bool software;
    UINT cap;
};

TEST(RenderTargetScaleTest, TheSwitchDecidesWhenItIsAWholeNumberElseTheRendererDoes)
{
    const CapCase cases[] = {
        {nullptr, false, kNoRenderTargetScaleCap},
        {nullptr, true, 1},
        {"", true, 1},
        {"2", true, 2},    // the switch overrides the software default
        {"5", false, 5},
        {"1", false, 1},
        {"0", false, kNoRenderTargetScaleCap},  // no cap of 0: that would forbid every target
        {"0", true, 1},
        {"-1", false, kNoRenderTargetScaleCap},
        {"3x", true, 1},
        {" 3", false, kNoRenderTargetScaleCap},
        {"99999999999999999999", false, kNoRenderTargetScaleCap},
    };
    for (const CapCase& c : cases) {
        EXPECT_EQ(RenderTargetScaleCapFrom(c.text, c.software), c.cap)
            << (c.text ? c.text : "(unset)") << (c.software ? " software" : " hardware");
    }
}

} // namespace

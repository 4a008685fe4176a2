// The compositor's render-target multiplier under the scale switch.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "player/render/render_device_fixture.h"
#include "platform/d3d9/render_target_scale.h"
#include "player/render/render_target_multiplier.h"

namespace {

// Each test here sets MORVELIN_RT_SCALE, so the fixture records its value before the test and puts
// it back afterwards; without this a later test would see the last value set here.
class RenderTargetMultiplierTest : public rendertest::RenderDeviceTest {
protected:
    void SetUp() override
    {
        RenderDeviceTest::SetUp();
        if (const char* old = std::getenv("MORVELIN_RT_SCALE")) saved_ = old;
    }
    void TearDown() override
    {
        if (saved_.empty())
            unsetenv("MORVELIN_RT_SCALE");
        else
            setenv("MORVELIN_RT_SCALE", saved_.c_str(), 1);
        RenderDeviceTest::TearDown();
    }
    std::string saved_;
};

TEST_F(RenderTargetMultiplierTest, ThreeCappedByTheSwitch)
{
    // Each pair is the switch text and the multiplier expected from it: 1 to 3 come through as
    // given, and 8 is held down to 3.
    const std::pair<const char*, UINT> cases[] = {{"1", 1}, {"2", 2}, {"3", 3}, {"8", 3}};
    for (auto [text, multiplier] : cases) {
        setenv("MORVELIN_RT_SCALE", text, 1);
        EXPECT_EQ(RenderTargetMultiplier(device.Get()), multiplier) << text;
    }
    // Unset: 3, or 1 on a software renderer.
    unsetenv("MORVELIN_RT_SCALE");
    // With the switch gone, the expected value depends on the device: 1 if d3d9gl reports a
    // software renderer, otherwise 3.
    EXPECT_EQ(RenderTargetMultiplier(device.Get()), d3d9gl::IsSoftwareRenderer(device.Get()) ? 1u : 3u);
}

} // namespace

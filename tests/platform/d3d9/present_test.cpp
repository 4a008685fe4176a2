// Present puts the back buffer on the window the right way up: the back buffer's first row is
// the window's top row, read back from the window's own framebuffer.
#include "platform/d3d9/device_fixture.h"

namespace d3d9test {
namespace {

using PresentTest = FlatDeviceTest;

TEST_F(PresentTest, TheBackBuffersTopRowIsTheWindowsTopRow)
{
    // Top half red, bottom half blue, and one green pixel at the top-left corner.
    const D3DRECT top{0, 0, LONG(kWidth), LONG(kHeight / 2)}, bottom{0, LONG(kHeight / 2), LONG(kWidth), LONG(kHeight)};
    const D3DRECT corner{0, 0, 1, 1};
    ASSERT_EQ(device->Clear(1, &top, D3DCLEAR_TARGET, 0xFFFF0000, 1.0f, 0), D3D_OK);
    ASSERT_EQ(device->Clear(1, &bottom, D3DCLEAR_TARGET, 0xFF0000FF, 1.0f, 0), D3D_OK);
    ASSERT_EQ(device->Clear(1, &corner, D3DCLEAR_TARGET, 0xFF00FF00, 1.0f, 0), D3D_OK);
    ASSERT_EQ(device->Present(nullptr, nullptr, nullptr, nullptr), D3D_OK);

    d3d9gl::Image shown;
    ASSERT_EQ(d3d9gl::ReadPresentedFrame(device.Get(), &shown), D3D_OK);
    ASSERT_EQ(shown.width, kWidth);
    ASSERT_EQ(shown.height, kHeight);
    struct Probe {
        UINT x, y;
        std::uint32_t rgb;
    };
    const Probe probes[] = {
        {0, 0, 0x00FF00},  {1, 0, 0xFF0000},  {0, 1, 0xFF0000},  {63, 0, 0xFF0000}, {32, 23, 0xFF0000},
        {32, 24, 0x0000FF}, {0, 47, 0x0000FF}, {63, 47, 0x0000FF},
    };
    for (const Probe& p : probes)
        EXPECT_EQ(Hex(shown.At(p.x, p.y) & 0xFFFFFF), Hex(p.rgb)) << p.x << "," << p.y;
}

} // namespace
} // namespace d3d9test

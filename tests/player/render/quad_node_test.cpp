// Screen, coloured and textured quads: what their buffers hold and what they draw.
#include <gtest/gtest.h>

#include <vector>

#include "mesh_read.h"
#include "player/render/quad_node.h"
#include "player/render/textured_quad_node.h"
#include "player/render/vertex_formats.h"
#include "render_device_fixture.h"

namespace {

using rendertest::ReadVertices;

// DrawScreenQuad draws a quad's screen vertices with source-alpha blending, taking colour and
// alpha from the vertex diffuse, so the read-back pixels depend on the vertex colours and on what
// was already in the target.
class QuadNodeTest : public rendertest::RenderDeviceTest {
protected:
    void DrawScreenQuad(const QuadNode& quad)
    {
        // With lighting, depth testing and culling off, neither the corner winding nor the vertex
        // z can drop the quad's pixels.
        device->SetRenderState(D3DRS_LIGHTING, FALSE);
        device->SetRenderState(D3DRS_ZENABLE, FALSE);
        device->SetRenderState(D3DRS_CULLMODE, D3DCULL_NONE);
        device->SetRenderState(D3DRS_ALPHABLENDENABLE, TRUE);
        // Result is source times its alpha plus destination times one minus that alpha, which the
        // alpha-fade test reads back.
        device->SetRenderState(D3DRS_SRCBLEND, D3DBLEND_SRCALPHA);
        device->SetRenderState(D3DRS_DESTBLEND, D3DBLEND_INVSRCALPHA);
        device->SetTextureStageState(0, D3DTSS_COLORARG1, D3DTA_DIFFUSE);
        device->SetTextureStageState(0, D3DTSS_ALPHAARG1, D3DTA_DIFFUSE);
        device->SetFVF(ScreenVertex::kFvf);
        // The stride must match ScreenVertex, or the draw reads the corners from the wrong
        // offsets.
        device->SetStreamSource(0, quad.vertices.buffer.Get(), 0, sizeof(ScreenVertex));
        ASSERT_EQ(device->DrawPrimitive(quad.primitiveType, 0, quad.primitiveCount), D3D_OK);
    }
};

TEST_F(QuadNodeTest, ScreenQuadTakesTheCornersInStripOrder)
{
    QuadGeometry geometry;
    // A 200 x 100 picture fitted into 400 x 400 gives the corners (0, 300), (0, 100), (400, 300),
    // (400, 100).
    geometry.FitImage(200, 100, 400, 400);
    // Only corner 3 gets a different z, to show that each vertex's rhw comes from its own corner.
    geometry.corners[3].z = 0.5f;
    QuadNode quad;
    quad.BuildScreenQuad(geometry, 0x80FF0000);
    EXPECT_EQ(quad.primitiveType, D3DPT_TRIANGLESTRIP);
    // A strip of two triangles covers the four corners.
    EXPECT_EQ(quad.primitiveCount, 2u);
    const std::vector<ScreenVertex> v = ReadVertices<ScreenVertex>(quad.vertices);
    ASSERT_EQ(v.size(), 4u);
    const float expected[4][3] = {{0, 300, 1}, {0, 100, 1}, {400, 300, 1}, {400, 100, 0.5f}};
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(v[i].x, expected[i][0]) << i;
        EXPECT_EQ(v[i].y, expected[i][1]) << i;
        EXPECT_EQ(v[i].z, 0.0f) << i;
        EXPECT_EQ(v[i].rhw, expected[i][2]) << i;  // the corner's z
        EXPECT_EQ(v[i].colour, 0x80FF0000u) << i;
    }
}

TEST_F(QuadNodeTest, CornerAlphasFadeTheTopEdgeInOverTheBottom)
{
    QuadGeometry screen;
    screen.SetToBackBuffer();
    QuadNode quad;
    quad.BuildScreenQuad(screen, 0x00FFFFFF);
    // Arguments: bottom left, bottom right, top left, top right.
    quad.SetScreenCornerAlphas(0, 0, 1, 1);
    const std::vector<ScreenVertex> v = ReadVertices<ScreenVertex>(quad.vertices);
    // The arguments run bottom-left, bottom-right, top-left, top-right, while the vertices run
    // bottom-left, top-left, bottom-right, top-right, so (0, 0, 1, 1) lands on vertices 1 and 3.
    EXPECT_EQ(v[0].colour, 0x00FFFFFFu);  // bottom left
    EXPECT_EQ(v[1].colour, 0xFFFFFFFFu);  // top left
    EXPECT_EQ(v[2].colour, 0x00FFFFFFu);  // bottom right
    EXPECT_EQ(v[3].colour, 0xFFFFFFFFu);  // top right

    // On a black target the opaque top stays white, the transparent bottom stays black, and the
    // middle row, at alpha about one half, comes out near 0x80 grey.
    device->Clear(0, nullptr, D3DCLEAR_TARGET, 0xFF000000, 1.0f, 0);
    DrawScreenQuad(quad);
    d3d9gl::Image image = ReadBack();
    // Colour channels only: the blend runs over the target's alpha too. Row 0's centre lies
    // on the quad's edge, so the top is read one row in.
    EXPECT_TRUE(d3d9test::Near(image.At(32, 1), 0xFFFFFFFF, 8, false)) << d3d9test::Hex(image.At(32, 1));
    EXPECT_TRUE(d3d9test::Near(image.At(32, 47), 0xFF000000, 8, false)) << d3d9test::Hex(image.At(32, 47));
    EXPECT_TRUE(d3d9test::Near(image.At(32, 24), 0xFF808080, 10, false)) << d3d9test::Hex(image.At(32, 24));
}

TEST_F(QuadNodeTest, AlphaBytesAreTheLowByteOfTheTruncatedValue)
{
    struct Case {
        float value;
        D3DCOLOR alpha;
    };
    // The table follows truncation of value times 255: 0.5 gives 127.5, so 0x7F, and 0.999 gives
    // 254.7, so 0xFE, while a small negative value gives 0x00.
    const Case cases[] = {{1.0f, 0xFF}, {0.5f, 0x7F}, {0.999f, 0xFE}, {0.0f, 0x00}, {-0.001f, 0x00},
                          {1e30f, 0x00}};
    QuadNode quad;
    quad.BuildColoredQuad({0, 0, 1, 1}, 0x12345678);
    for (const Case& c : cases) {
        quad.SetColoredCornerAlphas(c.value, c.value, c.value, c.value);
        for (const ColoredVertex& v : ReadVertices<ColoredVertex>(quad.vertices)) {
            // Only the alpha byte is replaced: the 0x12 alpha goes and the 0x345678 colour bytes
            // stay.
            EXPECT_EQ(v.colour, (c.alpha << 24) | 0x345678u) << c.value;
        }
    }
}

TEST_F(QuadNodeTest, ColouredQuadRectangleColourAndCorners)
{
    QuadNode quad;
    // The rectangle is read as x, y, width, height: x runs from 10 to 40 and y from 20 to 60, with
    // the vertices in the same strip order as the screen quad.
    quad.BuildColoredQuad({10, 20, 30, 40}, 0x80102030);
    std::vector<ColoredVertex> v = ReadVertices<ColoredVertex>(quad.vertices);
    ASSERT_EQ(v.size(), 4u);
    const float xy[4][2] = {{10, 60}, {10, 20}, {40, 60}, {40, 20}};
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(v[i].x, xy[i][0]) << i;
        EXPECT_EQ(v[i].y, xy[i][1]) << i;
        EXPECT_EQ(v[i].colour, 0x80102030u) << i;
    }

    quad.SetColoredCornerAlphas(1, 0, 0, 0);  // vertex 0 only
    // The RGB write keeps each vertex's alpha, so vertex 0 ends with 0xFF and the others with 0x00
    // over 0xABCDEF.
    quad.SetColoredQuadRGB(0x00ABCDEF);
    // Each corner is an (x, y, z) triple given in vertex order, so vertex i gets x = 3i + 1 and z
    // = 3i + 3, and its colour is left as it was.
    quad.SetColoredCorners({1, 2, 3}, {4, 5, 6}, {7, 8, 9}, {10, 11, 12});
    v = ReadVertices<ColoredVertex>(quad.vertices);
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(v[i].colour, (i == 0 ? 0xFF000000u : 0u) | 0xABCDEFu) << i;
        EXPECT_EQ(v[i].x, float(3 * i + 1)) << i;
        EXPECT_EQ(v[i].z, float(3 * i + 3)) << i;
    }
}

TEST_F(QuadNodeTest, OperationsOnAMissingOrSmallerBufferWriteNothing)
{
    QuadNode none;
    none.SetColoredCorners({1, 1, 1}, {1, 1, 1}, {1, 1, 1}, {1, 1, 1});
    none.SetScreenCornerAlphas(1, 1, 1, 1);
    none.SetColoredQuadRGB(0xFFFFFF);
    // None of the writes creates a buffer when there is none.
    EXPECT_FALSE(none.vertices.buffer);

    // Screen vertices are longer than coloured ones: a coloured quad's buffer is too short.
    QuadNode coloured;
    coloured.BuildColoredQuad({0, 0, 1, 1}, 0xFF000000);
    const std::vector<ColoredVertex> before = ReadVertices<ColoredVertex>(coloured.vertices);
    // A screen alpha write on a coloured quad's buffer leaves every colour as it was.
    coloured.SetScreenCornerAlphas(0.5f, 0.5f, 0.5f, 0.5f);
    const std::vector<ColoredVertex> after = ReadVertices<ColoredVertex>(coloured.vertices);
    ASSERT_EQ(after.size(), before.size());
    for (size_t i = 0; i < after.size(); ++i) EXPECT_EQ(after[i].colour, before[i].colour);

    coloured.Release();
    EXPECT_FALSE(coloured.vertices.buffer);
}

TEST_F(QuadNodeTest, OperationsOnAnotherVertexLayoutWriteNothing)
{
    // Each buffer is long enough for four vertices of the other layout, so only the layout
    // itself tells that the writes would land on positions and texture coordinates.
    QuadGeometry screen;
    screen.SetToBackBuffer();
    TexturedQuadNode textured;
    // A null texture still gives a vertex buffer, so both quads have buffers of the same
    // screen-quad size to compare byte for byte.
    textured.Build(nullptr, screen);
    QuadNode plain;
    plain.BuildScreenQuad(screen, 0xFF000000);
    const std::vector<std::uint8_t> texturedBefore = rendertest::ReadBytes(textured.vertices);
    const std::vector<std::uint8_t> plainBefore = rendertest::ReadBytes(plain.vertices);

    textured.SetScreenCornerAlphas(0.5f, 0.5f, 0.5f, 0.5f);
    textured.SetColoredQuadRGB(0x123456);
    textured.SetColoredCorners({1, 2, 3}, {4, 5, 6}, {7, 8, 9}, {10, 11, 12});
    plain.SetColoredCornerAlphas(0.5f, 0.5f, 0.5f, 0.5f);
    plain.SetColoredCorners({1, 2, 3}, {4, 5, 6}, {7, 8, 9}, {10, 11, 12});

    EXPECT_EQ(rendertest::ReadBytes(textured.vertices), texturedBefore);
    EXPECT_EQ(rendertest::ReadBytes(plain.vertices), plainBefore);
}

TEST_F(QuadNodeTest, TexturedQuadKeepsItsTextureAndCoordinates)
{
    ComPtr<IDirect3DTexture9> red = SolidTexture(4, 4, 0xFFFF0000);
    ComPtr<IDirect3DTexture9> green = SolidTexture(4, 4, 0xFF00FF00);
    // Build holds a reference to its texture: red's count rises by one, and rebuilding with green
    // gives that reference back.
    const ULONG redRefs = rendertest::RefCount(red.Get());
    QuadGeometry screen;
    screen.SetToBackBuffer();
    TexturedQuadNode quad;
    quad.Build(red.Get(), screen);
    EXPECT_EQ(rendertest::RefCount(red.Get()), redRefs + 1);
    quad.Build(green.Get(), screen);
    EXPECT_EQ(rendertest::RefCount(red.Get()), redRefs);
    EXPECT_EQ(quad.texture.Get(), green.Get());

    const std::vector<TexturedScreenVertex> v = ReadVertices<TexturedScreenVertex>(quad.vertices);
    ASSERT_EQ(v.size(), 4u);
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(v[i].x, screen.corners[i].x);
        EXPECT_EQ(v[i].y, screen.corners[i].y);
        EXPECT_EQ(v[i].u, screen.corners[i].u);
        EXPECT_EQ(v[i].v, screen.corners[i].v);
        // The vertices are white, so under the default modulating stage the texture colour comes
        // through unchanged.
        EXPECT_EQ(v[i].colour, 0xFFFFFFFFu);
    }

    device->SetRenderState(D3DRS_LIGHTING, FALSE);
    device->SetRenderState(D3DRS_CULLMODE, D3DCULL_NONE);
    device->SetTexture(0, quad.texture.Get());
    device->SetFVF(TexturedScreenVertex::kFvf);
    device->SetStreamSource(0, quad.vertices.buffer.Get(), 0, sizeof(TexturedScreenVertex));
    device->Clear(0, nullptr, D3DCLEAR_TARGET, 0xFF000000, 1.0f, 0);
    ASSERT_EQ(device->DrawPrimitive(quad.primitiveType, 0, quad.primitiveCount), D3D_OK);
    // Unbinding lets the device drop its own reference to the texture after the draw.
    device->SetTexture(0, nullptr);
    // The centre pixel shows green, so the quad drew the second texture and not the first.
    EXPECT_TRUE(d3d9test::Near(ReadBack().At(32, 24), 0xFF00FF00, 2));

    // The player has no built-in image 0: the quad is built without a texture.
    quad.BuildWithBuiltinTexture(screen);
    EXPECT_FALSE(quad.texture);
    EXPECT_TRUE(quad.vertices.buffer);
    quad.Release();
    EXPECT_FALSE(quad.vertices.buffer);
}

}  // namespace

// Transformed vertices: texture-coordinate generation and texture transforms, directional
// lights with materials, vertex colours as material sources, normals and specular.
#include <utility>
#include <vector>

#include "platform/d3d9/device_fixture.h"

namespace d3d9test {
namespace {

D3DMATRIX Matrix(float s, float tx = 0, float ty = 0, float tz = 0)
{
    D3DMATRIX m{};
    m._11 = m._22 = m._33 = s;
    m._44 = 1;
    m._41 = tx, m._42 = ty, m._43 = tz;
    return m;
}

class TransformTest : public ClipPathTest {
protected:
    void SetUp() override
    {
        ClipPathTest::SetUp();
        device->SetRenderState(D3DRS_CULLMODE, D3DCULL_NONE);
        D3DMATRIX identity = Matrix(1);
        device->SetTransform(D3DTS_WORLD, &identity);
        device->SetTransform(D3DTS_VIEW, &identity);
        device->SetTransform(D3DTS_PROJECTION, &identity);
    }

    // Draws a quad of the given vertex type over the whole screen (clip-space corners at z
    // with the identity transforms) and reads the image.
    template <class V>
    d3d9gl::Image DrawFullQuad(DWORD fvf, V corners[4])
    {
        device->Clear(0, nullptr, D3DCLEAR_TARGET, 0xFF000000, 1.0f, 0);
        device->SetFVF(fvf);
        EXPECT_EQ(device->DrawPrimitiveUP(D3DPT_TRIANGLESTRIP, 2, corners, sizeof(V)), D3D_OK);
        return ReadBack();
    }
};

// Red, green / blue, white quadrants.
std::vector<std::uint32_t> Quadrants() { return {0xFFFF0000, 0xFF00FF00, 0xFF0000FF, 0xFFFFFFFF}; }

TEST_P(TransformTest, CameraSpacePositionThroughACount2TextureTransform)
{
    ComPtr<IDirect3DTexture9> texture = MakeTexture(device.Get(), 2, 2, Quadrants());
    device->SetTexture(0, texture.Get());
    device->SetTextureStageState(0, D3DTSS_COLOROP, D3DTOP_SELECTARG1);
    device->SetTextureStageState(0, D3DTSS_TEXCOORDINDEX, D3DTSS_TCI_CAMERASPACEPOSITION);
    device->SetTextureStageState(0, D3DTSS_TEXTURETRANSFORMFLAGS, D3DTTFF_COUNT2);
    // u = x / 2 + 1/2, v = -y / 2 + 1/2: the translation sits in the fourth row for a position.
    D3DMATRIX t = Matrix(0.5f, 0.5f, 0.5f);
    t._22 = -0.5f;
    t._33 = 0;
    device->SetTransform(D3DTS_TEXTURE0, &t);
    // The object spans x 0..2; the world moves it to -1..1, where the camera sees it.
    D3DMATRIX world = Matrix(1, -1, 0, 0);
    device->SetTransform(D3DTS_WORLD, &world);
    struct V {
        float x, y, z;
    };
    V quad[4] = {{0, 1, 0.5f}, {2, 1, 0.5f}, {0, -1, 0.5f}, {2, -1, 0.5f}};
    d3d9gl::Image image = DrawFullQuad(D3DFVF_XYZ, quad);
    EXPECT_EQ(Hex(image.At(8, 8)), "FFFF0000");
    EXPECT_EQ(Hex(image.At(56, 8)), "FF00FF00");
    EXPECT_EQ(Hex(image.At(8, 40)), "FF0000FF");
    EXPECT_EQ(Hex(image.At(56, 40)), "FFFFFFFF");
}

TEST_P(TransformTest, TwoDimensionalCoordinatesTakeTheTranslationFromTheThirdRow)
{
    ComPtr<IDirect3DTexture9> texture = MakeTexture(device.Get(), 2, 2, Quadrants());
    device->SetTexture(0, texture.Get());
    device->SetTextureStageState(0, D3DTSS_COLOROP, D3DTOP_SELECTARG1);
    device->SetTextureStageState(0, D3DTSS_TEXTURETRANSFORMFLAGS, D3DTTFF_COUNT2);
    D3DMATRIX t = Matrix(1);
    t._31 = 0.5f; // (u, v, 1, 0): u moves half the texture right
    t._41 = 0.25f; // ignored for two coordinates
    device->SetTransform(D3DTS_TEXTURE0, &t);
    struct V {
        float x, y, z, u, v;
    };
    V quad[4] = {{-1, 1, 0.5f, 0, 0}, {1, 1, 0.5f, 1, 0}, {-1, -1, 0.5f, 0, 1}, {1, -1, 0.5f, 1, 1}};
    d3d9gl::Image image = DrawFullQuad(D3DFVF_XYZ | D3DFVF_TEX1, quad);
    EXPECT_EQ(Hex(image.At(8, 8)), "FF00FF00");
    EXPECT_EQ(Hex(image.At(56, 8)), "FFFF0000"); // wrapped
    EXPECT_EQ(Hex(image.At(8, 40)), "FFFFFFFF");
    // Without the flags the matrix is not applied.
    device->SetTextureStageState(0, D3DTSS_TEXTURETRANSFORMFLAGS, D3DTTFF_DISABLE);
    EXPECT_EQ(Hex(DrawFullQuad(D3DFVF_XYZ | D3DFVF_TEX1, quad).At(8, 8)), "FFFF0000");
}

class LightTest : public TransformTest {
protected:
    void SetUp() override
    {
        TransformTest::SetUp();
        device->SetRenderState(D3DRS_LIGHTING, TRUE);
        device->SetRenderState(D3DRS_AMBIENT, 0xFF404040);
        device->SetRenderState(D3DRS_SPECULARENABLE, TRUE);
        device->SetRenderState(D3DRS_LOCALVIEWER, FALSE);
        D3DLIGHT9 light{};
        light.Type = D3DLIGHT_DIRECTIONAL;
        light.Diffuse = {1, 1, 1, 1};
        light.Specular = {1, 1, 1, 1};
        light.Direction = {0, 0, 1}; // shining into the screen, onto a face that looks back
        ASSERT_EQ(device->SetLight(0, &light), D3D_OK);
        ASSERT_EQ(device->LightEnable(0, TRUE), D3D_OK);
        D3DMATERIAL9 material{};
        material.Diffuse = {0.5f, 0, 0, 1};
        material.Ambient = {0, 0.25f, 0, 1};
        material.Specular = {0, 0, 1, 1};
        material.Power = 10;
        ASSERT_EQ(device->SetMaterial(&material), D3D_OK);
    }

    struct V {
        float x, y, z, nx, ny, nz;
    };
    d3d9gl::Image DrawLit(float size = 1, float z = 0.5f)
    {
        V quad[4] = {{-size, size, z, 0, 0, -1}, {size, size, z, 0, 0, -1}, {-size, -size, z, 0, 0, -1},
                     {size, -size, z, 0, 0, -1}};
        return DrawFullQuad(D3DFVF_XYZ | D3DFVF_NORMAL, quad);
    }
};

TEST_P(LightTest, DirectionalLightWithAmbientDiffuseAndSpecular)
{
    // Emissive 0 + ambient (0, .25, 0) * global .25 + diffuse (.5, 0, 0) * 1 + specular (0, 0, 1).
    std::uint32_t lit = DrawLit().At(32, 24);
    EXPECT_TRUE(Near(lit, 0xFF8010FF, 2)) << Hex(lit);
    device->SetRenderState(D3DRS_SPECULARENABLE, FALSE);
    lit = DrawLit().At(32, 24);
    EXPECT_TRUE(Near(lit, 0xFF801000, 2)) << Hex(lit);
    device->SetRenderState(D3DRS_SPECULARENABLE, TRUE);
    // A light from behind the face leaves the ambient term only, specular included.
    D3DLIGHT9 light;
    ASSERT_EQ(device->GetLight(0, &light), D3D_OK);
    light.Direction = {0, 0, -1};
    device->SetLight(0, &light);
    lit = DrawLit().At(32, 24);
    EXPECT_TRUE(Near(lit, 0xFF001000, 2)) << Hex(lit);
    light.Direction = {0, 0, 1};
    device->SetLight(0, &light);
    device->LightEnable(0, FALSE);
    lit = DrawLit().At(32, 24);
    EXPECT_TRUE(Near(lit, 0xFF001000, 2)) << Hex(lit);
    // Lighting off: no vertex colour means white.
    device->LightEnable(0, TRUE);
    device->SetRenderState(D3DRS_LIGHTING, FALSE);
    EXPECT_EQ(Hex(DrawLit().At(32, 24)), "FFFFFFFF");
}

TEST_P(LightTest, LocalViewerTakesTheHalfwayVectorFromEachVertexToTheEye)
{
    // Lighting is per vertex. Each corner (+-1, +-1, 0.5) sees the eye off-axis: the halfway
    // vector makes N.H = 0.8165, and 0.8165^10 of full blue is 33 everywhere in between.
    device->SetRenderState(D3DRS_LOCALVIEWER, TRUE);
    d3d9gl::Image image = DrawLit();
    for (auto [x, y] : {std::pair{1, 1}, std::pair{32, 24}, std::pair{62, 46}}) {
        EXPECT_NEAR(Split(image.At(x, y)).b, 33, 3) << x << "," << y;
        EXPECT_NEAR(Split(image.At(x, y)).r, 128, 2) << x << "," << y;
    }
    device->SetRenderState(D3DRS_LOCALVIEWER, FALSE);
    EXPECT_EQ(Split(DrawLit().At(1, 1)).b, 255);
}

TEST_P(LightTest, VertexColourIsTheDiffuseMaterialUnlessColorVertexIsOff)
{
    device->SetRenderState(D3DRS_SPECULARENABLE, FALSE);
    struct VC {
        float x, y, z, nx, ny, nz;
        D3DCOLOR colour;
    };
    VC quad[4] = {{-1, 1, 0.5f, 0, 0, -1, 0xFF00FF00}, {1, 1, 0.5f, 0, 0, -1, 0xFF00FF00},
                  {-1, -1, 0.5f, 0, 0, -1, 0xFF00FF00}, {1, -1, 0.5f, 0, 0, -1, 0xFF00FF00}};
    const DWORD fvf = D3DFVF_XYZ | D3DFVF_NORMAL | D3DFVF_DIFFUSE;
    std::uint32_t lit = DrawFullQuad(fvf, quad).At(32, 24);
    EXPECT_TRUE(Near(lit, 0xFF00FF00, 2)) << Hex(lit);
    device->SetRenderState(D3DRS_COLORVERTEX, FALSE);
    lit = DrawFullQuad(fvf, quad).At(32, 24);
    EXPECT_TRUE(Near(lit, 0xFF801000, 2)) << Hex(lit);
}

TEST_P(LightTest, ScaledWorldShortensNormalsUnlessNormalized)
{
    device->SetRenderState(D3DRS_SPECULARENABLE, FALSE);
    D3DMATERIAL9 material{};
    material.Diffuse = {1, 0, 0, 1};
    device->SetMaterial(&material);
    D3DMATRIX world = Matrix(2);
    device->SetTransform(D3DTS_WORLD, &world);
    std::uint32_t lit = DrawLit(0.5f, 0.25f).At(32, 24);
    EXPECT_TRUE(Near(lit, 0xFF800000, 2)) << Hex(lit); // the normal is halved
    device->SetRenderState(D3DRS_NORMALIZENORMALS, TRUE);
    lit = DrawLit(0.5f, 0.25f).At(32, 24);
    EXPECT_TRUE(Near(lit, 0xFFFF0000, 2)) << Hex(lit);
}

INSTANTIATE_TEST_SUITE_P(ClipPaths, TransformTest, ::testing::Values(false, true), ClipPathName);
INSTANTIATE_TEST_SUITE_P(ClipPaths, LightTest, ::testing::Values(false, true), ClipPathName);

} // namespace
} // namespace d3d9test

// The module the player ships, found by name as projects name it: its effects compile
// through the document, and its pictures and meshes come through the links that name them.
#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <sstream>
#include <string>

#include "player/resources/doc_fixture.h"
#include "player/resources/mesh_loading.h"
#include "test_support/shipped_module_folder.h"

namespace {

using namespace resfix;

// The build writes the module beside the player; projects name it "vantorix.dll".
class ShippedModuleTest : public DocTest {
protected:
    ShippedModuleFolder shippedModule;
};

TEST_F(ShippedModuleTest, EveryEffectCompilesAndPicturesAndMeshesResolve)
{
    // Every effect source the module's listing names: "RCDATA id file".
    std::ifstream listing(MORVELIN_FIXTURES_DIR "/../../resources/module/resources.list");
    int effects = 0;
    for (std::string line; std::getline(listing, line);) {
        std::istringstream words(line);
        std::string type, file;
        std::int64_t id = 0;
        if (!(words >> type >> id >> file) || type != "RCDATA") continue;
        ++effects;
        EXPECT_TRUE(document->GetEffect(DS_FileLink3(u"VANTORIX.DLL", id))) << file;
    }
    EXPECT_GT(effects, 0);

    const LinkTextureSet& background = document->GetLinkTextures(DS_FileLink3(u"vantorix.dll", 5));
    ASSERT_EQ(background.frames.size(), 1u);
    EXPECT_TRUE(background.frames[0]);
    EXPECT_EQ(background.width, 1280u);
    EXPECT_EQ(background.height, 720u);

    ResourceFileRecord wing;
    wing.resourceId = 69;
    wing.moduleName = u"vantorix.dll";
    const MeshBuffers mesh = document->Cache().GetMesh(wing, kMeshVertexStride);
    EXPECT_TRUE(mesh.vertexBuffer && mesh.indexBuffer);
    EXPECT_GT(mesh.faceCount, 0u);
}

TEST_F(ShippedModuleTest, TheExecutablesOwnImagesServeTheDefaultAndAMissingModule)
{
    std::ifstream in(MORVELIN_BINARY_DIR "/resources/morvelin_exe.res", std::ios::binary);
    static const Bytes table{std::istreambuf_iterator<char>(in), {}};
    ASSERT_FALSE(table.empty());
    SetExecutableResources(table);

    TextureCache cache;
    const ComPtr<IDirect3DTexture9> builtIn = cache.GetDefaultTexture();
    ASSERT_TRUE(builtIn);
    D3DSURFACE_DESC desc{};
    builtIn->GetLevelDesc(0, &desc);
    EXPECT_EQ(desc.Width, 512u);
    EXPECT_EQ(desc.Height, 512u);
    EXPECT_EQ(builtIn->GetLevelCount(), 10u);
    EXPECT_EQ(cache.GetDefaultTexture().Get(), builtIn.Get());

    const DS_FileLink3 missing(u"absent_module_for_tests.dll", 2000);
    const TextureFrameSet& fallback = document->GetTextureFrameSet(missing, 1);
    ASSERT_EQ(fallback.frames.size(), 1u);
    EXPECT_TRUE(fallback.frames[0]);
}

}  // namespace

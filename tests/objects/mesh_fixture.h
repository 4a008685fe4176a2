#pragma once
// What the mesh-object tests share: stored levels written by hand, a document on the 64 x 48
// headless compositor that finds the shipped module, and a compositor that records the mesh
// parts it is asked to draw.
#include <cstdint>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include "framework/archive/archive_reader.h"
#include "objects/object_readers.h"
#include "player/compositor/compositor_fixture.h"
#include "player/player_readers.h"
#include "player/render/textured_mesh_node.h"
#include "player/resources/doc_res_manager.h"
#include "player/resources/zqi_doc_res_manager.h"
#include "sprites/sprite_bytes.h"
#include "test_support/shipped_module_folder.h"

namespace meshfix {

using spritefix::Link;
using spritefix::Saved;
using spritefix::ViewLevel;

// "DS_3D_Obj_Ctrl" 1: count, size, texture link, mesh link, then a view level at view speed 50.
inline Bytes ThreeDLevel(std::uint32_t count, std::uint32_t size, const char* texture, std::uint64_t textureId,
                         const char* mesh, std::uint64_t meshId)
{
    return Cat({WStr("DS_3D_Obj_Ctrl"), Le32(1), Le32(count), Le32(size), Link(texture, textureId), Link(mesh, meshId),
                ViewLevel(50)});
}

// A butterfly record of the version: body picture 6 and mesh 68 of the module, sliders 30 and
// 70, from version 2 wing scale 1.5; then 2 copies of size 120 with wing picture 1210.
inline Bytes ButterflyRecord(std::uint32_t version)
{
    Bytes b = Cat({WStr("DS_ButterflyConstructor"), Le32(version), Link("vantorix.dll", 6), Link("vantorix.dll", 68),
                   Le32(30), Le32(70)});
    if (version > 1) b = Cat({b, F32(1.5f)});
    return Cat({b, ThreeDLevel(2, 120, "vantorix.dll", 1210, "vantorix.dll", 69)});
}

// A clock record: face rectangle 10, 30, 20, 40 about centre (20, 30), hand picture 72; one
// copy of size 20 with face picture 71 on plate 70.
inline Bytes ClockRecord()
{
    return Cat({WStr("DS_ClockConstructor"), Le32(1), Le32(10), Le32(30), Le32(20), Le32(40), Le32(20), Le32(30),
                Link("vantorix.dll", 72), ThreeDLevel(1, 20, "vantorix.dll", 71, "vantorix.dll", 70)});
}

// Reads one whole record by its class name.
template <class T>
std::unique_ptr<T> ReadRecord(const Bytes& bytes)
{
    ArchiveReader reader(bytes.data(), bytes.size());
    std::unique_ptr<DS_IOF_Item> item = reader.Archive().ReadObjectByName<DS_IOF_Item>();
    EXPECT_EQ(reader.Buffer().BytesLeft(), 0u);
    return std::unique_ptr<T>(dynamic_cast<T*>(item.release()));
}

inline void ExpectNearMatrix(const D3DXMATRIX& a, const D3DXMATRIX& b)
{
    for (UINT r = 0; r < 4; ++r)
        for (UINT c = 0; c < 4; ++c) EXPECT_NEAR(a(r, c), b(r, c), 1e-3f) << r << "," << c;
}

// The bytes of a module mesh source (a text .x file of resources/module/meshes).
inline std::vector<std::uint8_t> MeshSource(const char* file)
{
    std::ifstream in(std::string(MORVELIN_FIXTURES_DIR "/../../resources/module/meshes/") + file, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Every mesh-part draw: the part's two-sided flag and its instances' cull flags.
struct PartDraw {
    bool twoSided;
    UINT faces;
    std::vector<std::uint8_t> cullFlags;
};

class RecordingMeshLight : public DS_2D_Light {
public:
    void DrawMeshInstances(TexturedMeshNode& node, const std::vector<TransformNode*>& instances) override
    {
        PartDraw d{node.blend != 0, node.indices.primitiveCount, {}};
        for (const TransformNode* i : instances) d.cullFlags.push_back(i->cullFlag);
        draws.push_back(d);
    }
    std::vector<PartDraw> draws;
};

// The 64 x 48 compositor with a current 64 x 48 document that finds the shipped module.
class MeshTest : public compositortest::CompositorTest {
protected:
    static void SetUpTestSuite()
    {
        RegisterPlayerReaders();
        RegisterSceneObjectReaders();
    }
    void SetUp() override
    {
        CompositorTest::SetUp();
        FreshDocument();
        Prepare(light);
    }
    void TearDown() override
    {
        SetThreadDocResManager(nullptr);
        document.reset();
        CompositorTest::TearDown();
    }

    // A new current document in place of the old one.
    void FreshDocument()
    {
        SetThreadDocResManager(nullptr);
        document = std::make_unique<DS_DocResManager>();
        document->Canvas().width = 64;
        document->Canvas().height = 48;
        SetThreadDocResManager(document.get());
    }

    // The back buffer after object drew over black.
    d3d9gl::Image Frame(DS_ABObj& object)
    {
        device->BeginScene();
        device->Clear(0, nullptr, D3DCLEAR_TARGET, 0xFF000000, 1.0f, 0);
        object.Draw(light);
        device->EndScene();
        return ReadBack();
    }

    ShippedModuleFolder shippedModule;
    std::unique_ptr<DS_DocResManager> document;
    DS_2D_Light light;
};

}  // namespace meshfix

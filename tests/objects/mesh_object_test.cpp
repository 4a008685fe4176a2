// The mesh-object base: copies follow the count (the oldest go first), parts are bound once
// and attached to the copies' nodes, a part whose mesh cannot be had draws nothing, and each
// (path, id) of a document is loaded once.
#include <gtest/gtest.h>

#include "mesh_fixture.h"
#include "objects/butterfly.h"
#include "objects/clock.h"
#include "objects/mesh_binding.h"

namespace {

using namespace meshfix;

// Copies of a root with two children, numbered as they are made; part 1 two-sided.
class NumberedCopies : public DS_3D_Obj_Ctrl {
public:
    // Runs once per render object, not once per copy: the test expects bindings to stay at 1 while
    // the count changes, and part 1 is marked two-sided by its nonzero blend.
    void BuildParts(MeshParts& parts) override
    {
        parts = MeshParts(2);
        parts[1].node.blend = 1;
        ++bindings;
    }
    // Attaches through the base helper: part 0 receives the roots and part 1 their children,
    // newest copy first.
    void AttachNodes(const RootList& roots, MeshParts& parts) override { AttachRootsAndChildren(roots, parts); }
    std::unique_ptr<TransformNode> BuildNodeTree() override
    {
        auto root = std::make_unique<TransformNode>();
        // The root's bound radius serves as its creation number (0, 1, 2, ...), which Numbers
        // reads back.
        root->boundRadius = static_cast<float>(made++);
        for (int i = 0; i < 2; ++i) {
            auto child = std::make_unique<TransformNode>();
            // Copy n's children carry n + 0.1 and n + 0.2, with cull flags 0 and 1.
            child->boundRadius = root->boundRadius + 0.1f * static_cast<float>(i + 1);
            child->cullFlag = static_cast<std::uint8_t>(i);
            AdoptChild(*root, std::move(child));
        }
        return root;
    }
    // The copy constructor carries made and bindings into the clone, so the counters the tests
    // check are those of the render object's own description.
    std::unique_ptr<DS_3D_Obj_Ctrl> Clone() const override { return std::make_unique<NumberedCopies>(*this); }

    int made = 0;
    int bindings = 0;
};

// Lists the creation numbers of nodes, in their order.
std::vector<float> Numbers(const std::vector<TransformNode*>& nodes)
{
    std::vector<float> out;
    for (const TransformNode* n : nodes) out.push_back(n->boundRadius);
    return out;
}

// Copies the root list into a vector so it can use the overload above.
std::vector<float> Numbers(const RootList& nodes) { return Numbers(std::vector<TransformNode*>(nodes.begin(), nodes.end())); }

TEST(MeshObjectBase, CopiesFollowTheCountOldestFirstAndPartsStayBound)
{
    NumberedCopies description;
    description.count.Assign(3);
    std::unique_ptr<DS_ABObj> made = description.CreateRenderObject();
    auto& array = static_cast<DS_3DObjArray&>(*made);
    // Count changes go through this clone, not through the local description.
    auto* clone = static_cast<NumberedCopies*>(array.description);
    EXPECT_EQ(Numbers(array.roots), (std::vector<float>{0, 1, 2}));
    EXPECT_EQ(Numbers(array.parts[0].instances), (std::vector<float>{0, 1, 2}));
    // Children: newest copy first, each copy's children in order.
    EXPECT_EQ(Numbers(array.parts[1].instances), (std::vector<float>{2.1f, 2.2f, 1.1f, 1.2f, 0.1f, 0.2f}));

    // Dropping from 3 to 1 removes copies 0 and 1, the oldest, and keeps copy 2 along with its
    // children.
    clone->count.Set(1, nullptr);
    EXPECT_EQ(Numbers(array.roots), (std::vector<float>{2}));
    EXPECT_EQ(Numbers(array.parts[1].instances), (std::vector<float>{2.1f, 2.2f}));

    // At zero every instance list is empty, but both parts remain and are not rebuilt.
    clone->count.Set(0, nullptr);
    EXPECT_TRUE(array.roots.empty());
    EXPECT_TRUE(array.parts[0].instances.empty() && array.parts[1].instances.empty());
    EXPECT_EQ(array.parts.size(), 2u);
    EXPECT_EQ(clone->bindings, 1);

    // A hostile count builds no more copies than the cap.
    clone->count.Set(4'000'000'000u, nullptr);
    // Four billion is clamped, so no more than kMaxCopies roots are built.
    EXPECT_EQ(array.roots.size(), DS_3D_Obj_Ctrl::kMaxCopies);
}

TEST(MeshObjectBase, TheViewClockCountsABackwardJumpAsTimePassed)
{
    NumberedCopies description;
    std::unique_ptr<DS_ABObj> made = description.CreateRenderObject();
    auto& array = static_cast<DS_3DObjArray&>(*made);
    array.Update(1.0f);
    const float before = array.description->viewTime;
    // Time runs back from 1.0 to 0.9, a jump of 0.1 s.
    array.Update(0.9f);
    // The backward jump still counts as 0.1 s passed, scaled by view speed 50 and factor 0.02: 0.1
    // x 50 x 0.02 = 0.1.
    EXPECT_NEAR(array.description->viewTime - before, 0.1f * 50 * 0.02f, 1e-6f);
}

TEST_F(MeshTest, TheButterflysBodyAndWingAreTwoMeshesEachLoadedOncePerDocument)
{
    DS_ButterflyConstructor butterfly;
    std::unique_ptr<DS_ABObj> first = butterfly.CreateRenderObject();
    std::unique_ptr<DS_ABObj> second = butterfly.CreateRenderObject();
    auto& a = static_cast<DS_3DObjArray&>(*first);
    auto& b = static_cast<DS_3DObjArray&>(*second);
    ASSERT_EQ(a.parts.size(), 2u);
    EXPECT_GT(a.parts[0].node.indices.primitiveCount, 0u);
    EXPECT_GT(a.parts[1].node.indices.primitiveCount, 0u);
    // Body and wing are separate meshes with separate vertex buffers.
    EXPECT_NE(a.parts[0].node.vertices.buffer.Get(), a.parts[1].node.vertices.buffer.Get());
    // The second butterfly reuses the first one's buffers, since the document loads each (path,
    // id) only once.
    EXPECT_EQ(a.parts[0].node.vertices.buffer.Get(), b.parts[0].node.vertices.buffer.Get());
    EXPECT_EQ(a.parts[1].node.vertices.buffer.Get(), b.parts[1].node.vertices.buffer.Get());
    // Two objects, yet only two meshes appear in the document's table.
    EXPECT_EQ(document->Tables().meshes.size(), 2u);
    EXPECT_TRUE(a.parts[0].node.texture);
    EXPECT_FALSE(a.parts[0].node.blend);
    // The body is opaque and textured, while the wing part blends.
    EXPECT_TRUE(a.parts[1].node.blend);
}

TEST_F(MeshTest, TwoSidedPartsDrawTheirInstancesWithTheirCullFlags)
{
    DS_ButterflyConstructor butterfly;
    butterfly.count.Assign(2);
    std::unique_ptr<DS_ABObj> made = butterfly.CreateRenderObject();
    made->Update(0.1f);
    RecordingMeshLight recorder;
    made->Draw(recorder);
    // One draw per part, each covering every copy's instances of that part.
    ASSERT_EQ(recorder.draws.size(), 2u);
    EXPECT_FALSE(recorder.draws[0].twoSided);
    EXPECT_EQ(recorder.draws[0].cullFlags.size(), 2u);
    EXPECT_TRUE(recorder.draws[1].twoSided);
    // Two butterflies give 2 body instances and 4 wing instances, two wings per copy.
    ASSERT_EQ(recorder.draws[1].cullFlags.size(), 4u);
    // Each pair of wings culls opposite ways while they beat.
    EXPECT_NE(recorder.draws[1].cullFlags[0], recorder.draws[1].cullFlags[1]);
}

TEST_F(MeshTest, MeshesTheProjectStoresDrawWithoutTheModuleAndNoMeshDrawsNothing)
{
    const zqi_string absent = u"absent_module_for_tests.dll";
    struct Stored {
        std::int64_t id;
        const char* file;
    };
    for (bool stored : {true, false}) {
        SCOPED_TRACE(stored);
        // Each pass starts with an empty document, so records stored in the first pass cannot
        // reach the second.
        FreshDocument();
        if (stored)
            for (const Stored& s : {Stored{68, "body.x"}, Stored{69, "wing.x"}, Stored{70, "plate.x"}}) {
                ResourceFileRecord record;
                record.resourceId = static_cast<std::uint32_t>(s.id);
                record.moduleName = absent;
                const auto bytes = MeshSource(s.file);
                ASSERT_FALSE(bytes.empty());
                record.SetData(bytes.data(), static_cast<std::uint32_t>(bytes.size()));
                // Keyed by (module, id), the same key that the DS_MeshFile links below name.
                document->Tables().liveRecords[{absent, s.id}].push_back(record);
            }
        DS_ButterflyConstructor butterfly;
        butterfly.bodyMesh = DS_MeshFile(absent, 68);
        butterfly.mesh = DS_MeshFile(absent, 69);
        DS_ClockConstructor clock;
        clock.mesh = DS_MeshFile(absent, 70);
        for (DS_3D_Obj_Ctrl* description : {static_cast<DS_3D_Obj_Ctrl*>(&butterfly), static_cast<DS_3D_Obj_Ctrl*>(&clock)}) {
            std::unique_ptr<DS_ABObj> made = description->CreateRenderObject();
            made->Update(0.1f);
            RecordingMeshLight recorder;
            made->Draw(recorder);
            // With the records both objects draw their two parts; without them no part draws, and
            // nothing fails.
            EXPECT_EQ(recorder.draws.size(), stored ? 2u : 0u);
        }
    }
}

}  // namespace

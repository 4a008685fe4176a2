// The stored records of the mesh objects, written by hand: each reads what it carries, every
// cut fails, and the current versions save back to the same bytes.
#include <gtest/gtest.h>

#include "mesh_fixture.h"
#include "objects/butterfly.h"
#include "objects/clock.h"
#include "player/timing/timing_fixtures.h"

namespace {

using namespace meshfix;

class StoredMeshObjects : public ::testing::Test {
protected:
    // Both reader sets are registered once for the whole suite. The canvas member exists for the
    // whole of each test.
    static void SetUpTestSuite()
    {
        RegisterPlayerReaders();
        RegisterSceneObjectReaders();
    }
    spritefix::CanvasDocument canvas;
};

TEST_F(StoredMeshObjects, ButterflyVersionsReadWhatTheyCarry)
{
    // Both versions read the same values except wingScale, which a version 1 record leaves at 1.0
    // and a version 2 record sets to 1.5. Only version 2 is expected to save back to the same
    // bytes.
    for (std::uint32_t version : {1u, 2u}) {
        SCOPED_TRACE(version);
        const Bytes bytes = ButterflyRecord(version);
        std::unique_ptr<DS_ButterflyConstructor> b = ReadRecord<DS_ButterflyConstructor>(bytes);
        ASSERT_TRUE(b);
        EXPECT_EQ(b->bodyImage.id, 6);
        EXPECT_EQ(b->bodyMesh.id, 68);
        EXPECT_EQ(b->sliderA.value, 30u);
        EXPECT_EQ(b->sliderB.value, 70u);
        EXPECT_FLOAT_EQ(b->sliderB.result, 70.0f);
        // Exact float comparison works here because 1.5 and 1.0 are exactly representable.
        EXPECT_EQ(b->wingScale, version > 1 ? 1.5f : 1.0f);
        EXPECT_EQ(b->count.value, 2u);
        EXPECT_EQ(b->size.value, 120u);
        EXPECT_EQ(b->texture.id, 1210);
        EXPECT_EQ(b->mesh.id, 69);
        EXPECT_EQ(b->viewRight, 0.75f);
        if (version == 2) {
            EXPECT_EQ(Saved(*b), bytes);
            // The copy keeps what nothing in the player reads.
            std::unique_ptr<DS_3D_Obj_Ctrl> clone = b->Clone();
            auto& copy = static_cast<DS_ButterflyConstructor&>(*clone);
            EXPECT_EQ(copy.sliderA.value, 30u);
            EXPECT_EQ(copy.sliderB.value, 70u);
            EXPECT_EQ(copy.wingScale, 1.5f);
        }
        // Every truncation of either version must fail to read.
        timingfix::ExpectEveryCutFails(bytes, [](DS_IOF_Archive& ar) { ar.ReadObjectByName<DS_IOF_Item>(); });
    }
}

TEST_F(StoredMeshObjects, AClockReadsItsRectangleUnannouncedAndSavesTheSameBytes)
{
    const Bytes bytes = ClockRecord();
    std::unique_ptr<DS_ClockConstructor> c = ReadRecord<DS_ClockConstructor>(bytes);
    ASSERT_TRUE(c);
    // The clock's rectangle comes back as 10, 40, 20 and 30 in the fields named here, ahead of the
    // image, texture and mesh links 72, 71 and 70.
    EXPECT_EQ(c->faceRect.left.value, 10);
    EXPECT_EQ(c->faceRect.bottom.value, 40);
    EXPECT_EQ(c->faceRect.extra1.value, 20);
    EXPECT_EQ(c->faceRect.extra2.value, 30);
    EXPECT_EQ(c->handImage.id, 72);
    EXPECT_EQ(c->texture.id, 71);
    EXPECT_EQ(c->mesh.id, 70);
    EXPECT_EQ(c->size.value, 20u);
    EXPECT_EQ(Saved(*c), bytes);
    timingfix::ExpectEveryCutFails(bytes, [](DS_IOF_Archive& ar) { ar.ReadObjectByName<DS_IOF_Item>(); });
}

TEST_F(StoredMeshObjects, DefaultsNameTheModulesPicturesAndMeshes)
{
    // A default butterfly names vantorix.dll mesh 69 and leaves its texture path empty. A default
    // clock names that module's mesh 70, texture 70 + 1 and hand image 72.
    DS_ButterflyConstructor b;
    EXPECT_EQ(b.size.value, 100u);
    EXPECT_TRUE(b.flag);
    EXPECT_EQ(b.mesh.Key(), (FileLinkKey{u"vantorix.dll", 69}));
    EXPECT_TRUE(b.texture.path.empty());
    EXPECT_EQ(b.sliderA.value, 50u);
    DS_ClockConstructor c;
    EXPECT_EQ(c.mesh.Key(), (FileLinkKey{u"vantorix.dll", 70}));
    EXPECT_EQ(c.texture.Key(), (FileLinkKey{u"vantorix.dll", 71}));
    EXPECT_EQ(c.handImage.Key(), (FileLinkKey{u"vantorix.dll", 72}));
}

}  // namespace

// Builder trees read by class name: both description headers and versions, node bodies of
// both versions, what a written tree reads back as, and the damaged records that must fail
// the load (cuts at every byte, other classes in a tree's places, counts beyond the bytes).
#include <algorithm>

#include <gtest/gtest.h>

#include "geometry/shapes/area_shapes.h"
#include "particles/engine/stored_bytes.h"
#include "tree_bytes.h"

namespace {

using namespace treetest;

std::unique_ptr<ZQI_PtclSys_Constructor> ReadDescription(const Bytes& bytes)
{
    // Registration comes first, so reading by class name can find the tree classes.
    RegisterTreeParticleReaders();
    std::unique_ptr<DS_IOF_Item> item;
    // Every successful read in this file expects ReadFrom to return 0.
    EXPECT_EQ(ReadFrom(bytes, [&](DS_IOF_Archive& ar) { item = ar.ReadObjectByName<DS_IOF_Item>(); }), 0u);
    auto* typed = dynamic_cast<ZQI_PtclSys_Constructor*>(item.get());
    // Ownership moves out only when the cast succeeds; otherwise item deletes the object and null
    // is returned.
    if (typed) item.release();
    return std::unique_ptr<ZQI_PtclSys_Constructor>(typed);
}

void ExpectLoadFails(const Bytes& bytes)
{
    RegisterTreeParticleReaders();
    // A damaged record must throw DS_Error rather than return a partial tree.
    EXPECT_THROW(ReadFrom(bytes, [](DS_IOF_Archive& ar) { ar.ReadObjectByName<DS_IOF_Item>(); }), DS_Error);
}

TEST(TreeReaders, AWrittenTreeReadsBackWholeAndWritesTheSameBytes)
{
    // Bytes from the writers: an emitter named "sparks" with one drag effect, a group population
    // and a track child, at speed 150.
    const Bytes bytes = SampleBuilderBytes();
    auto description = ReadDescription(bytes);
    ASSERT_NE(description, nullptr);
    EXPECT_NE(dynamic_cast<ZQI_PtclSys_Builder*>(description.get()), nullptr);
    EXPECT_EQ(description->speed.value, 150u);
    // The stored 150 reads back as a result of 1.5, the value divided by 100; the first case below
    // keeps 100.
    EXPECT_FLOAT_EQ(description->speed.result, 1.5f);
    ASSERT_EQ(description->root->children.value.size(), 1u);
    auto* emitter = dynamic_cast<ZQI_PtclSysNode_Emitter*>(description->root->children.value[0].Get());
    ASSERT_NE(emitter, nullptr);
    EXPECT_EQ(emitter->name, u"sparks");
    // Reading restores the parent links as well as the child lists, here and for the track below.
    EXPECT_EQ(emitter->parent, description->root.Get());
    EXPECT_EQ(emitter->effects.value.size(), 1u);
    EXPECT_NE(dynamic_cast<ZQI_PtclSysPhys_ConstPntGroup*>(emitter->Population()), nullptr);
    ASSERT_EQ(emitter->children.value.size(), 1u);
    EXPECT_NE(dynamic_cast<ZQI_PtclSysNode_Track*>(emitter->children.value[0].Get()), nullptr);
    EXPECT_EQ(emitter->children.value[0]->parent, emitter);
    // Writing the read tree again must give the same bytes, so nothing is lost or reordered.
    EXPECT_EQ(SaveToBytes(*description), bytes);
}

TEST(TreeReaders, ConstructorVersionsAndNodeBodyVersions)
{
    // speed is the value expected after the read, and effects is how many effects the root's child
    // is expected to hold.
    struct Case {
        const char* what;
        Bytes bytes;
        unsigned speed;
        std::size_t effects;
    };
    const Bytes effect = WriteWith([](DS_IOF_Archive& ar) { ZQI_PtclSysEffect<ZQI_PtclSysEffect_ForceDrag>().Save(ar); });
    // A version 1 node level has no attachment name and no effects, while the version 2 child
    // carries one drag effect.
    const Bytes v1Child = EmitterRecord(GroupPopulationBytes(), NodeLevel(1, 0, {}));
    const Bytes v2Child = EmitterRecord(GroupPopulationBytes(), NodeLevel(2, 0, {}, 1, effect));
    // Constructor version 1 has no speed field and keeps 100; version 2 reads a 32-bit speed
    // before the description level; the builder's own header, at version 7, is followed by the
    // constructor's header and version.
    const Case cases[] = {
        {"constructor 1 keeps speed 100",
         Cat({Header("ZQI_PtclSys_Constructor", 1), RootRecord(NodeLevel(1, 1, v1Child)), DescriptionLevelBytes()}), 100, 0},
        {"constructor 2 reads the speed",
         Cat({Header("ZQI_PtclSys_Constructor", 2), RootRecord(NodeLevel(2, 1, v2Child)), Le32(40),
              DescriptionLevelBytes()}),
         40, 1},
        {"the builder reads the constructor's header and version",
         Cat({Header("ZQI_PtclSys_Builder", 7), Header("ZQI_PtclSys_Constructor", 2), RootRecord(NodeLevel(1, 1, v1Child)),
              Le32(60), DescriptionLevelBytes()}),
         60, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        auto description = ReadDescription(c.bytes);
        ASSERT_NE(description, nullptr);
        EXPECT_EQ(description->speed.value, c.speed);
        // NodeLevel names every node "n", the root included.
        EXPECT_EQ(description->root->name, u"n");
        ASSERT_EQ(description->root->children.value.size(), 1u);
        EXPECT_EQ(description->root->children.value[0]->effects.value.size(), c.effects);
        EXPECT_EQ(description->GetKind(), 8);
    }
}

TEST(TreeReaders, ANodeKeepsItsFirstEffectsUpToTheCapAndReadsPastTheRest)
{
    const Bytes effect = WriteWith([](DS_IOF_Archive& ar) { ZQI_PtclSysEffect<ZQI_PtclSysEffect_ForceDrag>().Save(ar); });
    const std::size_t cap = ZQI_PtclSys_Node::kMaxNodeEffects;
    // Exactly the cap, one over it, and many over it; every case must keep cap effects.
    for (const std::size_t count : {cap, cap + 1, cap + 40}) {
        SCOPED_TRACE(count);
        Bytes effects;
        // count copies of the same drag effect record, one after another.
        for (std::size_t i = 0; i < count; ++i) effects = Cat({effects, effect});
        // The description's own level follows the effects: it reads only if every effect was read.
        const Bytes bytes = Cat({Header("ZQI_PtclSys_Constructor", 2),
                                 RootRecord(NodeLevel(2, 0, {}, static_cast<std::int32_t>(count), effects)), Le32(40),
                                 DescriptionLevelBytes()});
        auto description = ReadDescription(bytes);
        ASSERT_NE(description, nullptr);
        // The speed after the effects reads as 40 only if the reader passed over every extra
        // effect.
        EXPECT_EQ(description->speed.value, 40u);
        EXPECT_EQ(description->root->effects.value.size(), cap);
    }
}

TEST(TreeReaders, AReadEmitterRestartsWhenItsEmissionShapeChanges)
{
    RegisterTreeParticleReaders();
    ZQI_PtclSysNode_Emitter written;
    auto* group = new ZQI_PtclSysPhys_ConstPntGroup();
    // Two children per parent, so a restart from the root's one particle gives two particles.
    group->count.value = 2;
    group->shape.SetObject(new ZQI_VGeom2D_Rect());
    written.physics = DS_SafePtr<ZQI_PtclSysPhys_Points>(group);
    const Bytes bytes = WriteWith([&](DS_IOF_Archive& ar) { written.Save(ar); });

    ZQI_PtclSysNode_Root root;
    std::unique_ptr<ZQI_PtclSys_Node> read;
    // The emitter record is read on its own, without a surrounding tree.
    EXPECT_EQ(ReadFrom(bytes, [&](DS_IOF_Archive& ar) { read = ar.ReadItemAs<ZQI_PtclSys_Node>(); }), 0u);
    auto* emitter = dynamic_cast<ZQI_PtclSysNode_Emitter*>(read.get());
    ASSERT_NE(emitter, nullptr);
    root.children.value.emplace_back(read.release());
    // Hanging the emitter under a root with a parent pointer lets the restart find the root
    // particle.
    emitter->parent = &root;
    auto* rect = dynamic_cast<ZQI_VGeom2D_Rect*>(emitter->GetEmissionShape());
    ASSERT_NE(rect, nullptr);
    // A freshly read emitter holds no particles until something restarts it.
    EXPECT_EQ(emitter->GetParticles()->size(), 0u);
    rect->height.Set(rect->height.value + 1, nullptr);
    // Re-seeded from the root particle: two children, not more.
    EXPECT_EQ(emitter->GetParticles()->size(), 2u);
    // A second change restarts again instead of adding to the first two.
    rect->height.Set(rect->height.value + 1, nullptr);
    EXPECT_EQ(emitter->GetParticles()->size(), 2u);
}

TEST(TreeReaders, EveryCutOfAStoredTreeFails)
{
    RegisterTreeParticleReaders();
    // Cutting the stored tree at any byte must make the read fail.
    ExpectEveryCutFails(SampleBuilderBytes(), [](DS_IOF_Archive& ar) { ar.ReadObjectByName<DS_IOF_Item>(); });
}

TEST(TreeReaders, OtherClassesInATreesPlacesAndImpossibleCountsFailTheLoad)
{
    const Bytes effect = WriteWith([](DS_IOF_Archive& ar) { ZQI_PtclSysEffect<ZQI_PtclSysEffect_ForceDrag>().Save(ar); });
    const Bytes child = EmitterRecord(GroupPopulationBytes(), NodeLevel(1, 0, {}));
    // Wraps a root record in a version 1 constructor and its description level.
    auto description = [](const Bytes& rootRecord) {
        return Cat({Header("ZQI_PtclSys_Constructor", 1), rootRecord, DescriptionLevelBytes()});
    };
    struct Case {
        const char* what;
        Bytes bytes;
    };
    // The same written tree with one letter of the emitter's class name changed.
    Bytes renamed = SampleBuilderBytes();
    // "ZQI_PtclSysNode_Emitter" -> "ZQI_PtclSysNode_Emittes": an unknown class.
    const Bytes name = Units("Emitter");
    auto at = std::search(renamed.begin(), renamed.end(), name.begin(), name.end());
    ASSERT_NE(at, renamed.end());
    // With two bytes per letter, offset 12 is where the seventh letter, the final r, begins.
    at[12] = 's';
    // Each case puts the wrong class in one place of the tree, or gives a negative count, or a
    // child or effect count far above the single record that follows.
    const Case cases[] = {
        {"a node's name changed", renamed},
        {"an emitter as the root", description(child)},
        {"a group population under the root",
         description(Cat({Header("ZQI_PtclSysNode_Root", 1), GroupPopulationBytes(), NodeLevel(1, 0, {})}))},
        {"an effect as the emitter's population", description(RootRecord(NodeLevel(1, 1, EmitterRecord(effect, NodeLevel(1, 0, {})))))},
        {"a population as a child", description(RootRecord(NodeLevel(1, 1, GroupPopulationBytes())))},
        {"a node as an effect", description(RootRecord(NodeLevel(2, 0, {}, 1, child)))},
        {"a negative child count", description(RootRecord(NodeLevel(1, -1, {})))},
        {"more children than bytes", description(RootRecord(NodeLevel(1, 0x7FFFFFFF, child)))},
        {"more effects than bytes", description(RootRecord(NodeLevel(2, 0, {}, 0x40000000, effect)))},
    };
    // Each damaged record is read on its own, and the case name tells which one failed.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ExpectLoadFails(c.bytes);
    }
}

}  // namespace

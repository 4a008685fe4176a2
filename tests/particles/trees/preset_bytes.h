#pragma once
// Stored preset trees for the reader tests and the fuzz seeds: a preset holding a stem with one
// leaf of every kind under it, written by the writers, and the pieces old versions are made of.
#include "framework/archive/byte_fixtures.h"
#include "framework/paramblocks/block_io.h"
#include "particles/engine/geometry/point_geometries.h"
#include "particles/trees/preset_balloon.h"
#include "particles/trees/preset_curve.h"
#include "particles/trees/preset_trace.h"
#include "particles/trees/preset_tree.h"
#include "picture_bytes.h"

namespace presettest {

template <class Node>
Node* OnPoints(Node* node)
{
    node->geometry = DS_SafePtr<ZQI_PtclSys_Geometry>(new ZQI_PSGeometry_Point());
    return node;
}

// A preset with a stem under it holding a leaf, a trace, a curve and a balloon, every value
// away from its default where a reader could lose it.
inline void FillSampleTree(ZQI_PSTree_Root& tree)
{
    tree.position.value = D3DXVECTOR3(320.0f, 200.0f, 0.0f);
    tree.spareInt = 7;
    tree.restartFlag.Assign(0);
    tree.size.Set(80u, nullptr);
    tree.translucency.Set(20u, nullptr);
    tree.speed.Set(150u, nullptr);
    auto* stem = OnPoints(new ZQI_PSTree_Stem());
    stem->name = u"stem";
    tree.topNodes.value.emplace_back(stem);

    auto* leaf = OnPoints(new ZQI_PSTree_Leaf());
    leaf->name = u"leaf";
    leaf->quadSize.Assign(24u);
    leaf->blend.Assign(1);
    leaf->glowMode.Assign(2);
    leaf->glowBlurPercent.Assign(30u);
    leaf->glowColour.Assign(0x00FF8000u);
    leaf->glowBrightness.Set(70u, nullptr);
    leaf->blurPasses.Assign(2);
    leaf->stretch.pair.value.Set(200u, nullptr);
    leaf->stretchDirection.Set(45u, nullptr);
    leaf->pivotX.Set(100u, nullptr);
    leaf->flipU.Assign(1);
    auto* trace = OnPoints(new ZQI_PSTree_Trace());
    trace->lifetime.value = 1.5f;
    trace->quadSize.Assign(6u);
    auto* curve = OnPoints(new ZQI_PSTree_Curve());
    curve->startLength.Assign(100u);
    curve->middleLength.Assign(200u);
    curve->endLength.Assign(50u);
    curve->width.Assign(12u);
    curve->normaliseLength.Assign(0);
    curve->innerGlowPercent.Assign(40u);
    curve->innerGlowColour.colour.Assign(0x0000FFFFu);
    curve->innerGlowColour.translucency.Set(25u, nullptr);
    auto* balloon = OnPoints(new ZQI_PartyBalloon());
    balloon->firstMapOpacity.Set(60u, nullptr);
    balloon->secondMapOpacity.Set(30u, nullptr);
    for (ZQI_PSTree_Node* node : std::initializer_list<ZQI_PSTree_Node*>{leaf, trace, curve, balloon}) {
        stem->children.value.emplace_back(node);
        node->SetParent(stem);
    }
    stem->SetParent(&tree);
}

inline Bytes SamplePresetBytes()
{
    treetest::RegisterPictureReaders();
    ZQI_PtclSysPreset preset;
    preset.keptValue = 3;
    preset.keptWords = {1u, 0x3F800000u};
    preset.keptParams = {5u};
    FillSampleTree(preset);
    return WriteWith([&](DS_IOF_Archive& ar) { preset.Save(ar); });
}

// One node of the sample tree, written whole.
inline Bytes SampleNodeBytes(std::size_t child)
{
    treetest::RegisterPictureReaders();
    ZQI_PSTree_Root tree;
    FillSampleTree(tree);
    ZQI_PSTree_Node& node = *tree.topNodes.value.front()->children.value.at(child);
    return WriteWith([&](DS_IOF_Archive& ar) { node.Save(ar); });
}

// A node level: name, a point geometry and no children.
inline Bytes PlainNodeLevel()
{
    return WriteWith([](DS_IOF_Archive& ar) {
        ZQI_PSTree_Leaf leaf;
        leaf.geometry = DS_SafePtr<ZQI_PtclSys_Geometry>(new ZQI_PSGeometry_Point());
        leaf.WriteBody(ar);
    });
}

}  // namespace presettest

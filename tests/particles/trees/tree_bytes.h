#pragma once
// Stored builder trees for the reader tests and the fuzz seeds: a tree written by the writers
// (an emitter with an effect and a track child under the root), and the levels the hand-built
// records are made of.
#include <string_view>

#include "framework/archive/byte_fixtures.h"
#include "framework/paramblocks/block_io.h"
#include "particles/engine/item_bytes.h"
#include "particles/engine/effects/force_effects.h"
#include "particles/engine/populations/point_groups.h"
#include "particles/trees/builder_tree.h"
#include "particles/trees/tree_readers.h"

namespace treetest {

inline void FillSampleTree(ZQI_PtclSys_Constructor& description)
{
    auto* emitter = new ZQI_PtclSysNode_Emitter();
    emitter->name = u"sparks";
    emitter->physics = DS_SafePtr<ZQI_PtclSysPhys_Points>(new ZQI_PtclSysPhys_ConstPntGroup());
    emitter->effects.value.emplace_back(new ZQI_PtclSysEffect<ZQI_PtclSysEffect_ForceDrag>());
    description.root->children.value.emplace_back(emitter);
    emitter->parent = description.root.Get();
    auto* track = new ZQI_PtclSysNode_Track();
    emitter->children.value.emplace_back(track);
    track->parent = emitter;
    description.speed.Set(150u, nullptr);
}

inline Bytes SampleBuilderBytes()
{
    RegisterTreeParticleReaders();
    ZQI_PtclSys_Builder description;
    FillSampleTree(description);
    return WriteWith([&](DS_IOF_Archive& ar) { description.Save(ar); });
}

inline Bytes RootPopulationBytes()
{
    return WriteWith([](DS_IOF_Archive& ar) { ZQI_PtclSysPhys_RootPnt().Save(ar); });
}

inline Bytes GroupPopulationBytes()
{
    return WriteWith([](DS_IOF_Archive& ar) { ZQI_PtclSysPhys_ConstPntGroup().Save(ar); });
}

inline Bytes DescriptionLevelBytes()
{
    return WriteWith([](DS_IOF_Archive& ar) { DS_ABObj_Constructor().WriteBody(ar); });
}

// A node level of the given version named "n": children, and from version 2 an empty
// attachment name and the effects.
inline Bytes NodeLevel(std::uint32_t version, std::int32_t childCount, const Bytes& childRecords,
                       std::int32_t effectCount = 0, const Bytes& effectRecords = {})
{
    Bytes b = Cat({Header("ZQI_PtclSys_Node", version), WStr("n"), Le32(std::uint32_t(childCount)), childRecords});
    if (version > 1) b = Cat({b, WStr(""), Le32(std::uint32_t(effectCount)), effectRecords});
    return b;
}

inline Bytes RootRecord(const Bytes& nodeLevel)
{
    return Cat({Header("ZQI_PtclSysNode_Root", 1), RootPopulationBytes(), nodeLevel});
}

inline Bytes EmitterRecord(const Bytes& population, const Bytes& nodeLevel)
{
    return Cat({Header("ZQI_PtclSysNode_Emitter", 1), population, nodeLevel});
}

}  // namespace treetest

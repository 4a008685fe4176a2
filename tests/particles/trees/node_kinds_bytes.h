#pragma once
// Stored records of the picture kinds, the line, stripe and trace nodes and the group, for the
// reader tests and the fuzz seeds: the kinds' own fields written by hand, the levels below them
// from the picture fixtures and the writers.
#include <cstdint>

#include "particles/engine/populations/curve_populations.h"
#include "particles/engine/populations/exploding_picture.h"
#include "particles/engine/populations/text_populations.h"
#include "particles/engine/populations/trace_line.h"
#include "particles/trees/group_object.h"
#include "picture_bytes.h"

namespace treetest {

// A current picture level over a point group.
inline Bytes PictureLevel() { return PictureRecord(12); }

inline Bytes TexDynamicLevel() { return Cat({Header("ZQI_PtclSysNodePic_TexDynamic", 1), PictureLevel()}); }

inline Bytes ExplodeRecord() { return Cat({Header("ZQI_PtclSysNodePic_Explode", 1), PictureLevel()}); }

inline Bytes GlyphTextRecord() { return Cat({Header("ZQI_PtclSysNodePic_2DText", 1), PictureLevel()}); }

// A jitter block: the constant graph, value and jitter sliders.
inline Bytes BlockBytes(std::uint32_t value, std::uint32_t jitter)
{
    return Cat({ConstGraphBytes(), Le32(value), Le32(jitter)});
}

// Origin 50 %, segments of lengths 40 and 60 (transparency 10 %, width 8; then the defaults),
// from version 2 grow mode and repeat 300.
inline Bytes LineRecord(std::uint32_t version, std::int32_t segmentCount = 2)
{
    Bytes b = Cat({Header("ZQI_PtclSysNode_Line", version), Le32(50), Le32(std::uint32_t(segmentCount))});
    if (segmentCount >= 1) b = Cat({b, Le32(7), Le32(9), Le32(40), BlockBytes(10, 0), BlockBytes(8, 20)});
    if (segmentCount >= 2) b = Cat({b, Le32(1), Le32(1), Le32(60), BlockBytes(0, 0), BlockBytes(25, 0)});
    if (version > 1) b = Cat({b, Le32(1), Le32(300)});
    return Cat({b, TexDynamicLevel()});
}

template <class Curves>
Bytes CurvesBytes()
{
    return WriteWith([](DS_IOF_Archive& ar) { Curves().Save(ar); });
}

// A stripe kind over its curves, stretch mode 1 and shape mode 2 as the version stores them.
inline Bytes StripeNodeRecord(const char* kind, const Bytes& curves, std::uint32_t stripeVersion = 3)
{
    Bytes b = Cat({Header(kind, 1), curves, Header("ZQI_PtclSysNode_StripeLine", stripeVersion)});
    if (stripeVersion > 1) b = Cat({b, Le32(1)});
    if (stripeVersion > 2) b = Cat({b, Le32(2)});
    return Cat({b, TexDynamicLevel()});
}

// Switched on, blue trails, the option named "Trails".
inline Bytes TraceRecord(const Bytes& trails = CurvesBytes<ZQI_PtclSysPhys_TraceLine>())
{
    return Cat({Header("ZQI_PtclSysNode_Trace", 2), trails, Le32(0x00FF0000), Le32(1), Le32(1), WStr("Trails"),
                PictureLevel()});
}

// A group node with pivot (1, 2, 3), mode 1 and progress 40 % over the writer's curve and root.
inline Bytes GroupNodeRecord(std::uint32_t version = 2)
{
    ZQI_GroupNode node;
    const Bytes curve = WriteWith([&](DS_IOF_Archive& ar) { node.curve.value->Save(ar); });
    const Bytes progress = Cat({Le32(1), Le32(40), DefaultEnvelopeBytes()});
    const Bytes root = WriteWith([&](DS_IOF_Archive& ar) { node.ZQI_PtclSysNode_Root::Save(ar); });
    Bytes b = Cat({Header("ZQI_GroupNode", version), Le32(0x3F800000), Le32(0x40000000), Le32(0x40400000)});
    if (version > 1) b = Cat({b, curve});
    return Cat({b, Le32(1), progress, root});
}

// A group (members not listed) over the given node record and member records.
inline Bytes GroupRecord(const Bytes& node, std::int32_t count, const Bytes& members, std::uint32_t version = 2)
{
    const Bytes listed = WriteWith([](DS_IOF_Archive& ar) { ar.WriteBool(false); });
    Bytes b = Cat({Header("ZQI_Group_Constructor", version), listed});
    if (version > 1) b = Cat({b, node});
    return Cat({b, Le32(std::uint32_t(count)), members, DescriptionLevelBytes()});
}

// A group of two builder trees.
inline Bytes GroupOfTrees() { return GroupRecord(GroupNodeRecord(), 2, Cat({SampleBuilderBytes(), SampleBuilderBytes()})); }

}  // namespace treetest

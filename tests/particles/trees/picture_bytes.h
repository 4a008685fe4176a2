#pragma once
// Stored picture nodes for the reader tests and the fuzz seeds: records of every version built
// from their parts with values that differ from the defaults, the option blocks, a blank, and a
// written tree of pictures with every option on.
#include <cstdint>

#include "framework/paramblocks/colour_params.h"
#include "particles/trees/picture_node.h"
#include "player/player_readers.h"
#include "player/resources/texture_source.h"
#include "tree_bytes.h"

namespace treetest {

inline void RegisterPictureReaders()
{
    RegisterPlayerReaders();
    RegisterTreeParticleReaders();
}

// A file link: the path and a 64-bit id (small here).
inline Bytes Link(const char* path, std::uint32_t id) { return Cat({WStr(path), Le32(id), Le32(0)}); }

// A module picture source with a 4 x 2 atlas.
inline Bytes SourceBytes()
{
    ZQI_ResIDTex source;
    source.gridColumns = 4;
    source.gridRows = 2;
    return WriteWith([&](DS_IOF_Archive& ar) { source.Save(ar); });
}

// Glow on, mode 1, 2 extra pairs, blue, brightness 60 %, blur 30 %.
inline Bytes GlowBlock()
{
    return Cat({Le32(1), Le32(1), WStr("Outer Glow"), Le32(2), Le32(1), Le32(2), Le32(0x00FF0000), Le32(60), Le32(30)});
}

// Radial glow on, scale 80 %, summed, green, 10 % translucent, a soft circle.
inline Bytes RadialGlowBlock()
{
    const Bytes circle = WriteWith([](DS_IOF_Archive& ar) { ZQI_SoftCircleTex().Save(ar); });
    return Cat({Le32(1), Le32(1), WStr("Radial Glow"), Le32(1), Le32(80), Le32(1), Le32(0x0000FF00), Le32(10), circle});
}

// Shadow on, blur 40 %, grey, 1 extra pair, opacity 70 %, distance 12, angle 45.
inline Bytes ShadowBlock()
{
    return Cat({Le32(1), Le32(1), Le32(1), Le32(1), WStr("Shadow"), Le32(40), Le32(0x00808080), Le32(1), Le32(70),
                ConstGraphBytes(), Le32(12), Le32(0), Le32(45)});
}

// The embedded rotation: 30 degrees, jitter 5.
inline Bytes RotationBytes()
{
    return Cat({Header("ZQI_PtclSysEffect_Rotation", 1), Le32(30), Le32(5), EffectBase()});
}

// A picture record of the given version: link 306, the source, frame speed 50, direction 1,
// size 24, both flips, colour 0x4080FF at 20 % (from 6; an old colour block before), blend 1
// (from 5), the options the version stores, rotation and atlas loop 0 (from 11), children in
// front 1 (from 12), then a point population and an empty node level.
inline Bytes PictureRecord(std::uint32_t v)
{
    Bytes b = Cat({Header("ZQI_PtclSysNode_Picture", v), Link("vantorix.dll", 306), SourceBytes(), Le32(50), Le32(1),
                   Le32(24), Le32(1), Le32(1)});
    if (v < 6)
        b = Cat({b, WriteWith([](DS_IOF_Archive& ar) { WriteParticleColorParams(ar, ParticleColorParams()); })});
    else
        b = Cat({b, Le32(0x004080FF), Le32(20)});
    if (v >= 4 && v <= 9) b = Cat({b, GlowBlock()});
    if (v >= 5) b = Cat({b, Le32(1)});
    if (v <= 9) {
        if (v >= 7) b = Cat({b, RadialGlowBlock()});
        if (v >= 9) b = Cat({b, ShadowBlock()});
    } else {
        b = Cat({b, Le32(1), Le32(1), GlowBlock(), RadialGlowBlock(), ShadowBlock()});
    }
    if (v >= 11) b = Cat({b, RotationBytes(), Le32(0)});
    if (v >= 12) b = Cat({b, Le32(1)});
    const Bytes emitter = Cat({GroupPopulationBytes(), NodeLevel(2, 0, {})});
    return Cat({b, v == 1 ? emitter : Cat({Header("ZQI_PtclSysNode_Emitter", 1), emitter})});
}

inline Bytes BlankRecord()
{
    return Cat({Header("ZQI_PtclSysNode_Blank", 1), Header("ZQI_PtclSysNode_Emitter", 1), GroupPopulationBytes(),
                NodeLevel(2, 0, {})});
}

// A builder whose root holds a picture with every option on over a blank with a picture child.
inline Bytes PictureTreeBytes()
{
    RegisterPictureReaders();
    ZQI_PtclSys_Builder description;
    auto* picture = new ZQI_PtclSysNode_Picture();
    picture->physics = DS_SafePtr<ZQI_PtclSysPhys_Points>(new ZQI_PtclSysPhys_ConstPntGroup());
    picture->texture.Assign(DS_SafePtr<ZQI_TextureSRC>(new ZQI_ResIDTex()));
    picture->glow.enabled.Assign(1);
    picture->radialGlow.enabled.Assign(1);
    picture->shadow.enabled.Assign(1);
    description.root->children.value.emplace_back(picture);
    picture->parent = description.root.Get();
    auto* blank = new ZQI_PtclSysNode_Blank();
    blank->physics = DS_SafePtr<ZQI_PtclSysPhys_Points>(new ZQI_PtclSysPhys_ConstPntGroup());
    picture->children.value.emplace_back(blank);
    blank->parent = picture;
    auto* inner = new ZQI_PtclSysNode_Picture();
    inner->physics = DS_SafePtr<ZQI_PtclSysPhys_Points>(new ZQI_PtclSysPhys_ConstPntGroup());
    blank->children.value.emplace_back(inner);
    inner->parent = blank;
    return WriteWith([&](DS_IOF_Archive& ar) { description.Save(ar); });
}

}  // namespace treetest

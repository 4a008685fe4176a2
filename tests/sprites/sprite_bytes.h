#pragma once
// Stored sprite levels written by hand, above a description base made by the writer, and the
// fixtures the sprite tests share: a current document with a canvas, and a compositor that
// records the sprite batches it is asked to draw.
#include <cstdint>
#include <memory>
#include <vector>

#include "framework/archive/byte_writer.h"
#include "framework/framework_bytes.h"
#include "player/compositor/ds_2d_light.h"
#include "player/objects/object_description.h"
#include "player/resources/doc_res_manager.h"
#include "player/resources/zqi_doc_res_manager.h"
#include "player/timing/timing_fixtures.h"

namespace spritefix {

using timingfix::ExpectEveryCutFails;

inline Bytes Le64(std::uint64_t v) { return Cat({Le32(std::uint32_t(v)), Le32(std::uint32_t(v >> 32))}); }

inline Bytes Link(const char* path, std::uint64_t id) { return Cat({WStr(path), Le64(id)}); }

// What a saved object writes of itself.
inline Bytes Saved(DS_IOF_Item& item)
{
    auto writer = std::make_unique<DS_IOF_ByteWriter>();
    DS_IOF_ByteWriter* out = writer.get();
    DS_IOF_Archive ar(std::move(writer));
    item.Save(ar);
    return out->Bytes();
}

// The description base (name, depth, guid, time line) of a default description.
inline Bytes DescriptionBase()
{
    DS_ABObj_Constructor base;
    base.name = u"s";
    return Saved(base);
}

// "DS_ViewObjCtrl" 2: rectangle, fractions 0.25 .. 0.75 across and 0 .. 1 down, flag 0.
inline Bytes ViewLevel(std::uint32_t viewSpeed)
{
    return Cat({WStr("DS_ViewObjCtrl"), Le32(2), Le32(0), Le32(0), Le32(0), Le32(0), Le32(0), Le32(0), F32(0.25f),
                F32(0.75f), F32(0.0f), F32(1.0f), {0}, Le32(viewSpeed), DescriptionBase()});
}

// A sprite level of the version: count 3, size 40, translucency 20, blend 1, red, motion 5,
// A 0.2, B 0.9, sizes 0.5..1.5, four frames at 8 per second in a strip; from version 4 texture
// mode 2, from 5 a vertical flip, from 6 held vertices, from 7 speed 150. Versions 1 and 2
// carry view speed 60 in this level.
inline Bytes SpriteLevel(std::uint32_t v)
{
    Bytes b = Cat({WStr("DS_BaseSpriteProp"), Le32(v), ViewLevel(40), Le32(3)});
    if (v < 3) b = Cat({b, Le32(60)});
    b = Cat({b, Le32(40), Le32(20), Le32(1), Le32(0x0000FF), F32(5), F32(0.2f), F32(0.9f), F32(0.5f), F32(1.5f)});
    if (v == 1) {
        // No legacy image records, then one empty legacy second image.
        b = Cat({b, Le32(0), Le32(0), WStr(""), Le32(0), WStr("")});
    } else {
        b = Cat({b, Link("a.png", 7), Link("", 0)});
    }
    b = Cat({b, Le32(1), F32(0), Le32(4), F32(8), {1}});
    if (v == 1) return Cat({b, Le32(2), Le32(10), Le32(20)});
    if (v > 3) b = Cat({b, Le32(2)});
    if (v > 4) b = Cat({b, Le32(1), Le32(0)});
    if (v > 5) b = Cat({b, Le32(1)});
    if (v > 6) b = Cat({b, Le32(150)});
    return b;
}

inline Bytes BoundRecord(std::uint32_t mode, std::uint32_t fadeOut)
{
    return Cat({WStr("DS_BoundControl"), Le32(1), Le32(mode), Le32(fadeOut), Le32(0), Le32(10), Le32(20)});
}

// A flow level of the version, without its name and version: direction 90, wander 2, rate 4,
// speed 100, orientation word 3 (version 2: true), edge modes 0, 1, 2, 0 (version 4).
inline Bytes FlowBody(std::uint32_t v)
{
    Bytes b = Cat({Le32(90), Le32(2), Le32(4), F32(100)});
    if (v >= 2) b = Cat({b, Le32(3)});
    if (v > 3) b = Cat({b, BoundRecord(0, 100), BoundRecord(1, 0), BoundRecord(2, 0), BoundRecord(0, 5)});
    return Cat({b, SpriteLevel(7)});
}

// A document with an 800 x 600 canvas, current for the fixture's life.
class CanvasDocument {
public:
    explicit CanvasDocument(std::int32_t width = 800, std::int32_t height = 600)
    {
        document.Canvas().width = width;
        document.Canvas().height = height;
        SetThreadDocResManager(&document);
    }
    ~CanvasDocument() { SetThreadDocResManager(nullptr); }
    CanvasDocument(const CanvasDocument&) = delete;
    CanvasDocument& operator=(const CanvasDocument&) = delete;

    DS_DocResManager document;
};

// Records the triangles of every sprite batch it is asked to draw.
class RecordingLight : public DS_2D_Light {
public:
    void DrawSpriteFrame(ZQI_SpriteFrameSource& sprite) override { triangles.push_back(2 * sprite.SpriteCount()); }
    std::vector<std::uint32_t> triangles;
};

}  // namespace spritefix

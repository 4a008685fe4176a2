// The stored levels of the drifting, swimming, flashing and anchored sprites, written by
// hand above a sprite level: each reads by class name what it carries, every cut fails, the
// current versions save back to the same bytes, and the old versions convert as they read.
#include <functional>

#include <gtest/gtest.h>

#include "framework/archive/archive.h"
#include "player/player_readers.h"
#include "player/timing/random_time_line.h"
#include "sprite_bytes.h"
#include "sprites/drifting_sprites.h"
#include "sprites/flash_sprites.h"
#include "sprites/grass_constructor.h"
#include "sprites/sprite_readers.h"
#include "sprites/static_sprites.h"
#include "sprites/swimming_sprites.h"

namespace {

using namespace spritefix;

class StoredDriftAndAnchor : public ::testing::Test {
protected:
    // Both reader sets are registered once for the whole suite, so ReadObjectByName can resolve
    // every class name these levels carry, including the nested base levels.
    static void SetUpTestSuite()
    {
        RegisterPlayerReaders();
        RegisterSpriteReaders();
    }

    // Reads bytes by class name, all of them, into T.
    template <class T>
    static std::unique_ptr<DS_IOF_Item> ReadAs(const Bytes& bytes)
    {
        // The reader works straight on the test's byte buffer, so the buffer must outlive it; it
        // does, since it ends with this function.
        ArchiveReader reader(bytes.data(), bytes.size());
        std::unique_ptr<DS_IOF_Item> item = reader.Archive().ReadObjectByName<DS_IOF_Item>();
        // No byte may be left over: a field the reader skipped or a level it never opened would
        // leave bytes behind and fail here, even if the object itself looked right.
        EXPECT_EQ(reader.Buffer().BytesLeft(), 0u);
        EXPECT_NE(dynamic_cast<T*>(item.get()), nullptr);
        return item;
    }
};

// A stored level is the class name, then its version, then its own fields in order, with any base
// level given last among the fields so that it is read after them.
Bytes Level(const char* name, std::uint32_t version, std::initializer_list<Bytes> fields)
{
    return Cat({WStr(name), Le32(version), Cat(fields)});
}

// x ends up as maxSpeedX and y as maxSpeedY; the ghost and bird levels wrap this whole fish level
// as their base.
Bytes FishLevel(float x, float y) { return Level("DS_FishConstructor", 1, {F32(x), F32(y), SpriteLevel(7)}); }

// Placement 10..30 across and 40..80 down around (20, 60), angle 30, then a sprite level.
Bytes StatLevel(std::uint32_t version, Bytes legacyFlips, std::uint32_t spriteVersion)
{
    // legacyFlips sits between the angle and the sprite level; version 2 passes it empty, so
    // nothing is stored there.
    return Level("DS_StatObjConstructor", version,
                 {Le32(10), Le32(30), Le32(40), Le32(80), Le32(20), Le32(60), Le32(30), legacyFlips,
                  SpriteLevel(spriteVersion)});
}

TEST_F(StoredDriftAndAnchor, EveryKindReadsByClassNameAndSavesTheSameBytes)
{
    struct Case {
        const char* what;
        Bytes bytes;
        std::function<void(DS_IOF_Item&)> check;
    };
    // Flower and discharge nest a whole static-object level, so their placement and angle come
    // from the inner StatLevel, not from their own fields.
    const Case cases[] = {
        {"god ray", Level("DS_GodRayConstructor", 1, {Le32(45), SpriteLevel(7)}),
         [](DS_IOF_Item& i) { EXPECT_EQ(static_cast<DS_GodRayConstructor&>(i).angle.value, 45u); }},
        {"sparkle", Level("DS_SparkleConstructor", 1, {SpriteLevel(7)}),
         [](DS_IOF_Item&) {}},
        {"fog", Level("DS_FogConstructor", 1, {F32(30), F32(20), SpriteLevel(7)}),
         [](DS_IOF_Item& i) { EXPECT_EQ(static_cast<DS_FogConstructor&>(i).maxSpeedY, 20.0f); }},
        {"fish", FishLevel(60, 30),
         [](DS_IOF_Item& i) { EXPECT_EQ(static_cast<DS_FishConstructor&>(i).maxSpeedX, 60.0f); }},
        {"ghost", Level("DS_GhostConstructor", 2, {FishLevel(60, 30)}),
         [](DS_IOF_Item& i) {
             auto& ghost = static_cast<DS_GhostConstructor&>(i);
             EXPECT_EQ(ghost.maxSpeedX, 60.0f);
             // A version-2 ghost stores no blink conversion, so its timing keeps type 0, unlike
             // the version-1 case below.
             EXPECT_EQ(ghost.timing.Type(), 0);
         }},
        {"bird", Level("DS_BirdConstructor", 1, {FishLevel(90, 40)}),
         [](DS_IOF_Item& i) { EXPECT_EQ(static_cast<DS_BirdConstructor&>(i).maxSpeedY, 40.0f); }},
        {"grass", Level("DS_GrassConstructor", 1, {F32(7), SpriteLevel(7)}),
         [](DS_IOF_Item& i) { EXPECT_EQ(static_cast<DS_GrassConstructor&>(i).amplitude, 7.0f); }},
        {"static object", StatLevel(2, {}, 7),
         [](DS_IOF_Item& i) {
             auto& stat = static_cast<DS_StatObjConstructor&>(i);
             EXPECT_EQ(stat.placement.right.value, 30);
             EXPECT_EQ(stat.placement.extra2.value, 60);
             EXPECT_EQ(stat.angle.value, 30u);
         }},
        {"flower", Level("DS_FlowerConstructor", 1, {F32(12), StatLevel(2, {}, 7)}),
         [](DS_IOF_Item& i) {
             auto& flower = static_cast<DS_FlowerConstructor&>(i);
             EXPECT_EQ(flower.amplitude, 12.0f);
             EXPECT_EQ(flower.angle.value, 30u);
         }},
        {"discharge", Level("DS_DischargeConstructor", 1, {StatLevel(2, {}, 7)}),
         [](DS_IOF_Item& i) { EXPECT_EQ(static_cast<DS_DischargeConstructor&>(i).placement.top.value, 40); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Each kind is read through the common base, and the casts below rely on the dynamic_cast
        // check inside ReadAs having passed.
        std::unique_ptr<DS_IOF_Item> item = ReadAs<DS_ParticleSystemCtrl>(c.bytes);
        ASSERT_NE(item, nullptr);
        auto& sprite = static_cast<DS_BaseSpriteProp&>(*item);
        // Count 3 and speed 150 come from SpriteLevel(7), which is the innermost level of every
        // case.
        EXPECT_EQ(sprite.count.value, 3u);
        EXPECT_EQ(sprite.speed.value, 150u);
        c.check(*item);
        // Only current versions can pass this byte-for-byte round trip, since old versions are
        // converted while they are read.
        EXPECT_EQ(Saved(*item), c.bytes);
        // ExpectEveryCutFails checks that reading fails for every cut of the bytes, so a reader
        // that stops early without an error would show up here.
        ExpectEveryCutFails(c.bytes, [](DS_IOF_Archive& ar) { ar.ReadObjectByName<DS_IOF_Item>(); });
    }
}

TEST_F(StoredDriftAndAnchor, AVersionOneGhostBlinksOnARandomTimeLine)
{
    const Bytes bytes = Level("DS_GhostConstructor", 1, {FishLevel(60, 30)});
    std::unique_ptr<DS_IOF_Item> item = ReadAs<DS_GhostConstructor>(bytes);
    auto& ghost = static_cast<DS_GhostConstructor&>(*item);
    // Only version 1 converts to a random time line while reading; version 2 above keeps type 0.
    EXPECT_EQ(ghost.timing.Type(), ZQI_SmartTiming::kRandom);
    auto* blink = dynamic_cast<ZQI_RandomTimeLine*>(ghost.timing.Current());
    ASSERT_NE(blink, nullptr);
    // The slot for the random type holds the very object that Current() returns, not a second copy
    // of it.
    EXPECT_EQ(ghost.timing.perType[ZQI_SmartTiming::kRandom].Get(), blink);
    const TimeLineRanges& r = blink->ranges;
    EXPECT_EQ(r.firstMin.value, 0u);
    EXPECT_EQ(r.firstMax.value, 0u);
    EXPECT_EQ(r.onMin.value, 0u);
    EXPECT_EQ(r.onMax.value, 0u);
    EXPECT_EQ(r.fadeIn.value, 150u);
    EXPECT_EQ(r.fadeOut.value, 150u);
    // The stored fade of 150 becomes 1.5 as a result, that is hundredths of a second.
    EXPECT_FLOAT_EQ(r.fadeIn.result, 1.5f);
    ExpectEveryCutFails(bytes, [](DS_IOF_Archive& ar) { ar.ReadObjectByName<DS_IOF_Item>(); });
}

TEST_F(StoredDriftAndAnchor, LightingOfEitherVersionEndsOnARandomTimeLineWithoutFlagZero)
{
    // A sprite level whose description has flags 3 and a continuous time line.
    DS_BaseSpriteProp below;
    // Flags 3 sets bits 0 and 1; after reading only bit 1 may remain, so the expected value is 3
    // with bit 0 cleared, which is 2.
    below.timing.flags = 3;
    below.count.Assign(2);
    const Bytes level = Saved(below);
    struct Case {
        std::uint32_t version;
        Bytes pauses;
        std::uint32_t min, max;
    };
    // Version 1 stores no pauses, so the reader supplies 100 and 500; version 2 carries 150 and
    // 150 itself.
    const Case cases[] = {{1, {}, 100, 500}, {2, Cat({Le32(150), Le32(150)}), 150, 150}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.version);
        const Bytes bytes = Level("DS_LightingConstructor", c.version, {c.pauses, level});
        std::unique_ptr<DS_IOF_Item> item = ReadAs<DS_LightingConstructor>(bytes);
        auto& lighting = static_cast<DS_LightingConstructor&>(*item);
        EXPECT_EQ(lighting.minPause.value, c.min);
        EXPECT_EQ(lighting.maxPause.value, c.max);
        EXPECT_EQ(lighting.count.value, 2u);
        // Whichever version is read, flag bit 0 is dropped while the rest of the saved flags
        // survive.
        EXPECT_EQ(lighting.timing.flags, 2);
        EXPECT_EQ(lighting.timing.Type(), ZQI_SmartTiming::kRandom);
        EXPECT_NE(dynamic_cast<ZQI_RandomTimeLine*>(lighting.timing.Current()), nullptr);
        ExpectEveryCutFails(bytes, [](DS_IOF_Archive& ar) { ar.ReadObjectByName<DS_IOF_Item>(); });
    }
}

TEST_F(StoredDriftAndAnchor, AVersionOneStaticObjectsFlipsComeBeforeTheSpriteLevelsOwn)
{
    struct Case {
        const char* what;
        std::uint32_t spriteVersion;
        std::int32_t vertical, horizontal;
    };
    // The legacy flips are both 1; a sprite level of version 5 on carries vertical 1 and
    // horizontal 0, which win because they are read later.
    const Case cases[] = {
        {"sprite level without flips", 4, 1, 1},
        {"sprite level with flips", 7, 1, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The version-1 level stores both legacy flips as 1 after the angle; only sprite levels of
        // version 5 on overwrite them.
        const Bytes bytes = StatLevel(1, Cat({Le32(1), Le32(1)}), c.spriteVersion);
        std::unique_ptr<DS_IOF_Item> item = ReadAs<DS_StatObjConstructor>(bytes);
        auto& stat = static_cast<DS_StatObjConstructor&>(*item);
        EXPECT_EQ(stat.verticalFlip.value, c.vertical);
        EXPECT_EQ(stat.horizontalFlip.value, c.horizontal);
        // The angle and placement must still read correctly, which shows the two legacy words were
        // consumed in their proper place and did not shift the later fields.
        EXPECT_EQ(stat.angle.value, 30u);
        EXPECT_EQ(stat.placement.left.value, 10);
        ExpectEveryCutFails(bytes, [](DS_IOF_Archive& ar) { ar.ReadObjectByName<DS_IOF_Item>(); });
    }
}

}  // namespace

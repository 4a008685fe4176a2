// The root layer's stored versions, its writer against a hand-written record, and the link
// watch that reloads the picture through a light's own override.
#include <gtest/gtest.h>

#include "framework/archive/byte_writer.h"
#include "player/compositor/ds_2d_light.h"
#include "player/player_readers.h"
#include "player/timing/timing_fixtures.h"

namespace {

using namespace timingfix;

// Checks the root layer's stored form. Versions 0 to 4 are read with the by-name reader from
// records built here, and every truncated record must be refused. Save must write version 3, with
// the camera record, back byte for byte. WatchingLight counts calls to the link-change hook to
// show that a change notice reaches the override while Read does not. The helpers build the link
// (a wide path plus a 64-bit id), the camera record and the framed record, and ReadRecord also
// reports the bytes the reader left unread.
Bytes Le64(std::uint64_t v) { return Cat({Le32(std::uint32_t(v)), Le32(std::uint32_t(v >> 32))}); }

Bytes LinkBytes() { return Cat({WStr("pics\\sky.png"), Le64(0x1'0000'002A)}); }

Bytes CameraRecord()
{
    // A single path point. The count written before it in the camera record is 1, which PointCount
    // must report.
    const Bytes point = Cat({Le32(1), F32(10), F32(20), F32(0), F32(2.5f), Le32(150)});
    // Mode 2, frame width 640, zoom 150 and speed 25 are the values the version test expects back
    // from this record, against defaults of 0, 0, 120 and 50.
    return Cat({WStr("DSM_Camera"), Le32(3), Le32(2), Le32(640), Le32(480), Le32(1), point, Le32(150), Le32(25),
                WStr("icon.png"), Le64(7)});
}

// The record as the by-name reader sees it: class name, version, body.
Bytes Record(std::uint32_t version, const Bytes& body) { return Cat({WStr("DS_2D_Light"), Le32(version), body}); }

class StoredForm : public ::testing::Test {
protected:
    static void SetUpTestSuite() { RegisterPlayerReaders(); }

    static std::unique_ptr<DS_2D_Light> ReadRecord(const Bytes& bytes, std::uint64_t* left = nullptr)
    {
        ArchiveReader reader(bytes.data(), bytes.size());
        auto light = reader.Archive().ReadObjectByName<DS_2D_Light>();
        // Reports how much of the buffer stayed unread, so the tests can see that a newer
        // version's trailing data is left in place.
        if (left) *left = reader.Buffer().BytesLeft();
        return light;
    }
};

TEST_F(StoredForm, EachVersionReadsWhatItCarriesAndANewerOneReadsAsThree)
{
    struct Case {
        std::uint32_t version;
        Bytes body;
        bool link;
        bool camera;
        // For version 4, only the extra Le32(99) (4 bytes) may remain after the version-3 fields
        // are read.
        std::uint64_t left;  // a newer version's extra data is not skipped
    };
    const Case cases[] = {
        {0, {}, false, false, 0},
        {1, {}, false, false, 0},
        {2, LinkBytes(), true, false, 0},
        {3, Cat({LinkBytes(), CameraRecord()}), true, true, 0},
        {4, Cat({LinkBytes(), CameraRecord(), Le32(99)}), true, true, 4},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.version);
        std::uint64_t left = 0;
        std::unique_ptr<DS_2D_Light> light;
        ASSERT_NO_THROW(light = ReadRecord(Record(c.version, c.body), &left));
        ASSERT_TRUE(light);
        EXPECT_EQ(left, c.left);
        // Versions 0 and 1 carry no link and keep the default path and id 5. Version 2 adds the
        // link, whose 64-bit id is split low half first by Le64.
        EXPECT_EQ(light->backgroundLink.path, c.link ? u"pics\\sky.png" : u"vantorix.dll");
        EXPECT_EQ(light->backgroundLink.id, c.link ? 0x1'0000'002A : 5);
        const DSM_Camera& camera = light->camera;
        EXPECT_EQ(camera.mode.value, c.camera ? 2 : 0);
        EXPECT_EQ(camera.frameWidth.value, c.camera ? 640u : 0u);
        EXPECT_EQ(camera.path.PointCount(), c.camera ? 1 : 0);
        EXPECT_EQ(camera.zoom.value, c.camera ? 150u : 120u);
        EXPECT_EQ(camera.speed.value, c.camera ? 25u : 50u);
        EXPECT_EQ(camera.icon.path, c.camera ? u"icon.png" : u"vantorix.dll");
        // The rest of the layer keeps its construction state.
        EXPECT_EQ(light->fitMode, 1);
        EXPECT_EQ(light->layerFlags, 0u);
        EXPECT_EQ(light->backgroundInput, nullptr);
    }
}

TEST_F(StoredForm, EveryCutRecordIsRefused)
{
    for (std::uint32_t version : {2u, 3u}) {
        SCOPED_TRACE(version);
        // Version 2 ends after the link; version 3 also includes the camera record. Each record is
        // checked through every cut made to it.
        const Bytes body = version == 2 ? LinkBytes() : Cat({LinkBytes(), CameraRecord()});
        ExpectEveryCutFails(Record(version, body), [](DS_IOF_Archive& ar) { ar.ReadObjectByName<DS_2D_Light>(); });
    }
}

TEST_F(StoredForm, SaveWritesVersionThreeWithTheCameraRecord)
{
    const Bytes stored = Record(3, Cat({LinkBytes(), CameraRecord()}));
    std::unique_ptr<DS_2D_Light> light = ReadRecord(stored);
    ASSERT_TRUE(light);
    // A record read at version 3 must save back to exactly the same bytes.
    EXPECT_EQ(SaveToBytes(*light), stored);

    DS_2D_Light fresh;
    const Bytes defaults = SaveToBytes(fresh);
    // A default light saves the default link and id 5, then the camera's class name and version 3.
    // Only this head is compared, because the camera body that follows is longer.
    const Bytes head = Record(3, Cat({WStr("vantorix.dll"), Le64(5), WStr("DSM_Camera"), Le32(3)}));
    ASSERT_GT(defaults.size(), head.size());
    EXPECT_EQ(Bytes(defaults.begin(), defaults.begin() + std::ptrdiff_t(head.size())), head);
}

// Counts the link watch's calls and otherwise behaves as the base.
class WatchingLight : public DS_2D_Light {
public:
    void OnBackgroundLinkChanged() override
    {
        ++changes;
        // Calls the base after counting, so the reload still takes place.
        DS_2D_Light::OnBackgroundLinkChanged();
    }
    int changes = 0;
};

TEST_F(StoredForm, AChangedLinkReachesTheLightsOwnOverrideButReadingDoesNot)
{
    WatchingLight light;
    const Bytes body = LinkBytes();
    ArchiveReader reader(body.data(), body.size());
    // Reading a link at version 2 sets the path directly and must not fire the change hook.
    light.Read(reader.Archive(), 2);
    EXPECT_EQ(light.changes, 0);
    EXPECT_EQ(light.backgroundLink.path, u"pics\\sky.png");

    light.backgroundLink.path = u"pics\\other.png";
    // An explicit change notice does reach the override, exactly once.
    light.backgroundLink.NotifyChanged(nullptr);
    EXPECT_EQ(light.changes, 1);
    // Nothing resolves without a document: no picture, and a frame of nothing.
    EXPECT_EQ(light.GetPictureWidth(), 0u);
    EXPECT_EQ(light.camera.frameWidth.value, 0u);
}

}  // namespace

// The picture carried along a path: attach readies the path and the walker, the walk moves a
// fixed distance an update and turns at the ends, the quad turns or mirrors with the motion,
// paths without length hold the picture at their first point, and the stored record reads
// back, saves back and fails cleanly when cut.
#include <gtest/gtest.h>

#include <cmath>

#include "background/fx_fixture.h"
#include "objects/object_readers.h"
#include "objects/path_picture.h"
#include "particles/classic/classic_bytes.h"
#include "particles/classic/particle_system_mech.h"

namespace {

using namespace classicbytes;

// Registers the classic classes and the scene object readers, which the record test needs before
// it can read an item by its stored name.
void Register()
{
    RegisterClassic();
    RegisterSceneObjectReaders();
}

// Builds a description from the given points, path speed and orientation. Particle size 100 draws
// the picture at its own pixel size: the speed test expects a 20-pixel-wide picture to span 20
// units.
std::unique_ptr<ZQI_SigleObjectPath> PathPicture(std::initializer_list<D3DXVECTOR3> points, unsigned speed,
                                                 int orientation)
{
    auto p = std::make_unique<ZQI_SigleObjectPath>();
    for (const D3DXVECTOR3& point : points) p->path.points.emplace_back(new DX_SmartPnt(point));
    p->pathSpeed.Set(speed, nullptr);
    p->orientation.Assign(orientation);
    p->params.particleSize.Assign(100);
    return p;
}

// One vertex as read back from the batch: position, texture coordinates and packed colour.
struct Vertex {
    float x, y, u, v;
    std::uint32_t colour;
};

class PathPictureTest : public fxtest::FxTest {
protected:
    // The runtime object, its picture 20 x 10 pixels.
    ZQI_ParticleSystemMech& Build(ZQI_SigleObjectPath& description)
    {
        // The new object replaces any held in `object`, so a reference returned by an earlier
        // Build is only good until the next Build.
        object = description.CreateRenderObject();
        auto& mech = static_cast<ZQI_ParticleSystemMech&>(*object);
        TextureFrameSet set;
        set.imageWidth = 20;
        set.imageHeight = 10;
        set.frames.push_back(SolidTexture(4, 4, 0xFFFFFFFF));
        // Replaces the running system's texture sets with a single 20 x 10 set. Only its image
        // size matters to the quad; the frame texture itself is 4 x 4.
        mech.System().params.sets = {set};
        return mech;
    }
    // Reaches the running system inside the mechanism the last Build made, so the walker seen here
    // is the one updates move.
    ZQI_SigleObjectPath& Played() { return static_cast<ZQI_SigleObjectPath&>(static_cast<ZQI_ParticleSystemMech&>(*object).System()); }

    // Copies the four vertices of batch 0. If the lock fails, it returns a zeroed quad without
    // unlocking. Vertices 0 and 1 form the left edge and 2 and 3 the right, as UAxis and the width
    // check rely on.
    std::array<Vertex, 4> Quad()
    {
        ClassicBatch* b = static_cast<ZQI_ParticleSystemMech&>(*object).Batch(0);
        std::array<Vertex, 4> out{};
        const DX_V::PCT* v = b->vertices.Lock<DX_V::PCT>(4);
        if (!v) return out;
        for (int k = 0; k < 4; ++k) out[k] = {v[k].x, v[k].y, v[k].u, v[k].v, v[k].colour};
        b->vertices.Unlock();
        return out;
    }
    D3DXVECTOR3 Centre()
    {
        const auto q = Quad();
        // Vertices 0 and 3 are opposite corners. For a 20 x 10 picture centred at x = 2, they lie
        // at x = -8 and x = 12, and their mean gives 2.
        return D3DXVECTOR3((q[0].x + q[3].x) / 2, (q[0].y + q[3].y) / 2, 0);
    }
    // The picture's U axis: from the middle of its left edge to the middle of its right edge.
    D3DXVECTOR3 UAxis()
    {
        const auto q = Quad();
        return D3DXVECTOR3((q[2].x + q[3].x - q[0].x - q[1].x) / 2, (q[2].y + q[3].y - q[0].y - q[1].y) / 2, 0);
    }

    // Owns the object under test; each Build destroys the previous one.
    std::unique_ptr<DS_ABObj> object;
};

TEST_F(PathPictureTest, AttachRebuildsThePathAndResetsTheWalkerAndSoDoesARestart)
{
    auto description = PathPicture({{0, 0, 0}, {30, 0, 0}, {30, 40, 0}}, 20, 0);
    // Leaves a stale one-point polyline and a walker that is mid-path, part way along and going
    // backward. The checks below show that attaching discards all of it.
    description->path.polyline = {D3DXVECTOR3(5, 5, 5)};
    description->path.walker.index = 1;
    description->path.walker.travelled = 7;
    description->path.walker.forward = false;
    Build(*description);
    ZQI_SigleObjectPath& played = Played();
    // The polyline is rebuilt from the three stored points.
    ASSERT_EQ(played.path.polyline.size(), 3u);
    EXPECT_EQ(played.path.polyline[2], D3DXVECTOR3(30, 40, 0));
    EXPECT_EQ(played.path.walker.index, 0);
    EXPECT_EQ(played.path.walker.travelled, 0.0f);
    EXPECT_TRUE(played.path.walker.forward);
    // Twenty updates of 2 units walk 40, past the first segment's 30, so the walker is on segment
    // 1.
    for (int f = 0; f < 20; ++f) object->Update(0.1f * float(f));
    EXPECT_EQ(played.path.walker.index, 1);
    object->Restart();
    EXPECT_EQ(played.path.walker.index, 0);
    EXPECT_EQ(played.path.walker.direction, D3DXVECTOR3(0, 0, 0));
    // One update after the restart moves 2 units from the first point, whatever the time passed to
    // it.
    object->Update(2.0f);
    EXPECT_NEAR(Centre().x, 2.0f, 1e-4f) << "from the first point again";
}

TEST_F(PathPictureTest, SpeedTwentyMovesTwoUnitsAnUpdateWhateverTheFrameTime)
{
    auto description = PathPicture({{0, 0, 0}, {100, 0, 0}}, 20, 0);
    Build(*description);
    // The times are uneven and jump to 30 s, yet each update adds exactly 2 units.
    const float times[] = {0.0f, 0.001f, 1.0f, 1.5f, 30.0f};
    float x = 0.0f;
    for (float t : times) {
        object->Update(t);
        x += 2.0f;
        EXPECT_NEAR(Centre().x, x, 1e-4f) << t;
    }
    const auto q = Quad();
    EXPECT_NEAR(q[2].x - q[0].x, 20.0f, 1e-4f) << "picture width at size 100";
    EXPECT_NEAR(q[0].y - q[1].y, 10.0f, 1e-4f);
    // The top byte of the packed colour is alpha.
    EXPECT_EQ(q[0].colour >> 24, 255u) << "alpha 1, the time line not applied";
}

TEST_F(PathPictureTest, ATwoPointPathShuttlesReversingExactlyAtItsEnds)
{
    auto description = PathPicture({{0, 0, 0}, {10, 0, 0}}, 20, 0);
    Build(*description);
    // The path is 10 long. Five updates of 2 reach 10 exactly, five more come back to 0, and the
    // walk then heads out again, with no overshoot at either end.
    const float expected[] = {2, 4, 6, 8, 10, 8, 6, 4, 2, 0, 2, 4};
    for (std::size_t i = 0; i < std::size(expected); ++i) {
        object->Update(0.1f * float(i));
        EXPECT_NEAR(Centre().x, expected[i], 1e-4f) << i;
    }
}

TEST_F(PathPictureTest, OrientationsTurnOrMirrorTheQuadWithTheMotion)
{
    struct Case {
        int orientation;
        D3DXVECTOR3 to;
        unsigned speed;
        int updates;      // past the far end after 6 (of 2 units): on the way back
        D3DXVECTOR3 u;    // the U axis over the picture width
        float vSign;      // +1: v runs as drawn upright (vertex 0 below vertex 1)
    };
    // The unit direction of the diagonal to (10, 10).
    const float s = 1.0f / std::sqrt(2.0f);
    const Case cases[] = {
        {0, {10, 0, 0}, 20, 3, {1, 0, 0}, 1},
        {0, {10, 0, 0}, 20, 8, {1, 0, 0}, 1},
        {1, {10, 10, 0}, 20, 3, {s, s, 0}, 1},
        {1, {10, 0, 0}, 20, 8, {-1, 0, 0}, 1},
        {2, {10, 0, 0}, 20, 3, {1, 0, 0}, 1},
        {2, {10, 0, 0}, 20, 8, {-1, 0, 0}, 1},
        {2, {10, 0, 0}, 0, 3, {1, 0, 0}, 1},
        {2, {-10, 0, 0}, 20, 3, {-1, 0, 0}, 1},
        {3, {0, 10, 0}, 20, 3, {1, 0, 0}, -1},
        {3, {0, 10, 0}, 20, 8, {1, 0, 0}, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "orientation " << c.orientation << " updates " << c.updates
                                        << " speed " << c.speed);
        auto description = PathPicture({{0, 0, 0}, c.to}, c.speed, c.orientation);
        Build(*description);
        for (int i = 0; i < c.updates; ++i) object->Update(0.1f * float(i));
        // Dividing by the 20-unit picture width makes the U axis a unit vector.
        const D3DXVECTOR3 u = UAxis() / 20.0f;
        EXPECT_NEAR(u.x, c.u.x, 1e-4f);
        EXPECT_NEAR(u.y, c.u.y, 1e-4f);
        // Orientation 1 turns the quad with the motion, so the vertical order of vertices 0 and 1
        // would follow the angle rather than a flip. It is checked only for the other
        // orientations.
        if (c.orientation != 1) {
            EXPECT_EQ(Quad()[0].y > Quad()[1].y ? 1.0f : -1.0f, c.vSign);
        }
    }
}

TEST_F(PathPictureTest, PathsWithoutLengthHoldThePictureAtTheirFirstPoint)
{
    struct Case {
        const char* name;
        std::initializer_list<D3DXVECTOR3> points;
        D3DXVECTOR3 after4;  // centre after four updates of 2 units
    };
    // Four updates walk 8 units. Points 0, 0, 3, 3, 6 give a path 6 long: 6 out and 2 back leave x
    // = 4. Points 0, 0, 5, 5 give 5 long: 5 out and 3 back leave x = 2.
    const Case cases[] = {
        {"one point", {{5, 6, 0}}, {5, 6, 0}},
        {"coincident points", {{5, 6, 0}, {5, 6, 0}, {5, 6, 0}}, {5, 6, 0}},
        {"zero-length segments", {{0, 0, 0}, {0, 0, 0}, {3, 0, 0}, {3, 0, 0}, {6, 0, 0}}, {4, 0, 0}},
        {"zero-length ends", {{0, 0, 0}, {0, 0, 0}, {5, 0, 0}, {5, 0, 0}}, {2, 0, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        for (int orientation = 0; orientation < 4; ++orientation) {
            auto description = PathPicture(c.points, 20, orientation);
            Build(*description);
            for (int i = 0; i < 4; ++i) object->Update(0.1f * float(i));
            const D3DXVECTOR3 centre = Centre();
            EXPECT_NEAR(centre.x, c.after4.x, 1e-4f);
            EXPECT_NEAR(centre.y, c.after4.y, 1e-4f);
            // For an axis-aligned quad, |dx| + |dy| of the edge from vertex 0 to vertex 2 is the
            // full 20-unit width, whether or not it is turned.
            EXPECT_NEAR(std::fabs(Quad()[2].x - Quad()[0].x) + std::fabs(Quad()[2].y - Quad()[0].y), 20.0f, 1e-3f)
                << "a whole picture, never a collapsed or broken quad";
        }
    }
    // With no points at all, the walker must not advance.
    auto empty = PathPicture({}, 20, 1);
    Build(*empty);
    for (int i = 0; i < 4; ++i) object->Update(0.1f * float(i));
    EXPECT_EQ(Played().path.walker.travelled, 0.0f) << "no path, no walk";
}

// Writes a little-endian point count, one third of the number of floats, followed by each float in
// order.
Bytes Points(std::initializer_list<float> xyz)
{
    Bytes b = Le32(std::uint32_t(xyz.size() / 3));
    for (float f : xyz) b = Cat({b, LeF(f)});
    return b;
}

// A version-1 record holds the path speed (stored 20), the orientation (2), the inner path-control
// level with its points, and the system level beneath. The system level supplies the speed and
// particle size checked below.
Bytes Record(const Bytes& points)
{
    return Cat({Header("ZQI_SigleObjectPath", 1), Le32(20), Le32(2), Header("ZQI_ParticlePathCtrl", 1), points,
                SystemLevel(5, 11, 14)});
}

// Reads one item by name and discards it, for the checks where only the failure matters.
const auto kReadItem = [](DS_IOF_Archive& ar) { ar.ReadObjectByName<DS_IOF_Item>(); };

TEST(PathPictureRecord, ReadsItsLevelsSavesThemBackAndFailsCleanlyWhenCut)
{
    Register();
    const Bytes bytes = Record(Points({1, 2, 0, 30, 40, 0, 50, 60, 0}));
    std::unique_ptr<DS_IOF_Item> item;
    ASSERT_EQ(ReadFrom(bytes, [&](DS_IOF_Archive& ar) { item = ar.ReadObjectByName<DS_IOF_Item>(); }), 0u);
    auto* read = dynamic_cast<ZQI_SigleObjectPath*>(item.get());
    ASSERT_NE(read, nullptr);
    // Stored 20 reads as 2.0, matching the 2 units an update that speed 20 walks at run time.
    EXPECT_FLOAT_EQ(read->pathSpeed.result, 2.0f);
    EXPECT_EQ(read->orientation.value, 2);
    ASSERT_EQ(read->path.points.size(), 3u);
    EXPECT_EQ(read->path.points[1]->value, D3DXVECTOR3(30, 40, 0));
    EXPECT_EQ(read->speed.value, 150u) << "the system level below";
    EXPECT_EQ(read->params.particleSize.value, 40u);
    const Bytes saved = SaveToBytes(*read);
    // The expected head is the input without its trailing description level. The save may be
    // longer, so only its first head.size() bytes are compared.
    const Bytes head(bytes.begin(), bytes.end() - std::ptrdiff_t(DescriptionLevel().size()));
    ASSERT_GE(saved.size(), head.size());
    EXPECT_EQ(Bytes(saved.begin(), saved.begin() + std::ptrdiff_t(head.size())), head);
    // Reading must fail for every truncation of the record.
    ExpectEveryCutFails(bytes, kReadItem);
    // A point count beyond the bytes left fails before anything is made.
    EXPECT_THROW(ReadFrom(Record(Cat({Le32(0x10000000u), LeF(1), LeF(2), LeF(3)})), kReadItem), DS_Error);
}

}  // namespace

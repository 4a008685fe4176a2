// Scattered meshes falling over the 64 x 48 canvas with the seeded C-runtime rand: their
// stored record, how each copy drifts, wraps, wobbles and turns, and where the headless
// device shows them.
#include <gtest/gtest.h>

#include <cmath>
#include <utility>

#include "mesh_fixture.h"
#include "objects/mesh_array.h"
#include "platform/win32/crt_rand.h"

namespace {

using namespace spritefix;

Bytes CubeBytes()
{
    std::ifstream in(MORVELIN_FIXTURES_DIR "/meshes/cube.x", std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

Bytes Record(const ResourceFileRecord& mesh, std::uint32_t count, std::uint32_t size, std::uint32_t angle)
{
    auto bytes = [](const ResourceFileRecord& r) {
        Bytes b = Cat({Le32(r.resourceId), WStr(""), Le32(r.Size())});
        b.insert(b.end(), r.Data(), r.Data() + r.Size());
        return Cat({b, WStr("")});
    };
    ResourceFileRecord image;
    return Cat({WStr("DS_3D_in_2D_array_Constructor"), Le32(1), WStr("s"), Le32(count), bytes(mesh), bytes(image),
                Le32(size), Le32(60), Le32(30), Le32(4), Le32(100), Le32(angle), DescriptionBase()});
}

class LeafFall : public meshfix::MeshTest {
protected:
    void SetUp() override
    {
        MeshTest::SetUp();
        crt::srand(7);
        LeafFallClock = 0.0f;
        const Bytes cube = CubeBytes();
        mesh.SetData(cube.data(), std::uint32_t(cube.size()));
    }

    // One controller over params, stepped to now.
    static void StepTo(DS_LeafFallAnim& anim, TransformNode& node, float now)
    {
        LeafFallClock = now;
        anim.Apply(node);
    }

    ResourceFileRecord mesh;
};

TEST_F(LeafFall, TheRecordReadsTurnsItsDirectionSavesTheSameBytesAndFailsAtEveryCut)
{
    const Bytes bytes = Record(mesh, 3, 20, 270);
    std::unique_ptr<DS_3D_in_2D_array_Constructor> d = meshfix::ReadRecord<DS_3D_in_2D_array_Constructor>(bytes);
    ASSERT_TRUE(d);
    EXPECT_EQ(d->count.value, 3u);
    EXPECT_EQ(d->mesh.Size(), mesh.Size());
    EXPECT_EQ(d->motion.size.value, 20u);
    EXPECT_EQ(d->motion.speed.value, 60u);
    EXPECT_EQ(d->motion.swing.value, 30u);
    EXPECT_EQ(d->motion.frequency.value, 4u);
    EXPECT_EQ(d->motion.spin.value, 100u);
    EXPECT_NEAR(d->motion.direction.x, 0.0f, 1e-6f);
    EXPECT_NEAR(d->motion.direction.y, 1.0f, 1e-6f);
    EXPECT_NEAR(d->motion.lateral.x, 1.0f, 1e-6f);
    EXPECT_NEAR(d->motion.lateral.y, 0.0f, 1e-6f);
    EXPECT_EQ(Saved(*d), bytes);
    std::unique_ptr<DS_ABObj> made = d->CreateRenderObject();
    auto& array = static_cast<DS_3D_in_2D_array&>(*made);
    EXPECT_EQ(array.meshNode.children.size(), 3u);
    EXPECT_TRUE(array.Drawable());
    // The clone carries every stored value.
    EXPECT_EQ(array.description->mesh.Size(), mesh.Size());
    EXPECT_EQ(array.description->motion.swing.value, 30u);
    EXPECT_EQ(array.description->motion.frequency.value, 4u);
    EXPECT_EQ(array.description->motion.angle, 270u);
    EXPECT_NEAR(array.description->motion.direction.y, 1.0f, 1e-6f);
    ExpectEveryCutFails(bytes, [](DS_IOF_Archive& ar) { ar.ReadObjectByName<DS_IOF_Item>(); });
}

TEST_F(LeafFall, CopiesWrapAtTheEdgeTheyLeaveBy)
{
    struct Case {
        std::uint32_t angle;
        float x, y;
        // Where the copy re-enters: a fixed coordinate and which one is random.
        bool fixedIsY;
        float fixedAt;
    };
    // hs = 5: straight down leaves at the bottom and re-enters at the top, hs above it;
    // rightwards re-enters on the left.
    const Case cases[] = {{270, 30, 48 + 6, true, -5}, {0, 64 + 6, 20, false, -5}, {90, 30, -6, true, 48 + 5},
                          {180, -6, 20, false, 64 + 5}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.angle);
        LeafFallParams p;
        p.size.value = 10;
        p.SetDirection(c.angle);
        DS_LeafFallAnim anim(&p);
        anim.position._41 = c.x;
        anim.position._42 = c.y;
        TransformNode node;
        node.boundRadius = 1.0f;
        StepTo(anim, node, 0.1f);
        const float fixed = c.fixedIsY ? anim.position._42 : anim.position._41;
        const float random = c.fixedIsY ? anim.position._41 : anim.position._42;
        EXPECT_FLOAT_EQ(fixed, c.fixedAt);
        EXPECT_GE(random, 0.0f);
        EXPECT_LE(random, c.fixedIsY ? 64.0f : 48.0f);
    }
}

TEST_F(LeafFall, DriftWobbleAndSwing)
{
    // Swing 0: the copy moves straight along its direction and its swings stay put; a jump
    // of 5 s steps 0.2 s; frequency 0 keeps the wobble.
    LeafFallParams p;
    p.size.value = 10;
    p.SetDirection(270);
    p.swing.value = 0;
    p.frequency.value = 0;
    DS_LeafFallAnim anim(&p);
    anim.position._41 = 30;
    anim.position._42 = 0;
    const float wobble = anim.wobble;
    const DS_LeafFallAnim::Turn swing1 = anim.swing1, swing2 = anim.swing2;
    TransformNode node;
    node.boundRadius = 2.0f;
    StepTo(anim, node, 5.0f);
    EXPECT_FLOAT_EQ(anim.step, 0.2f);
    EXPECT_FLOAT_EQ(anim.position._41, 30.0f);
    EXPECT_NEAR(anim.position._42, 50.0f * anim.speedFactor * 0.2f * 50.0f, 1e-4f);
    EXPECT_EQ(anim.swing1.angle, swing1.angle);
    EXPECT_EQ(anim.swing2.angle, swing2.angle);
    // Spins turn by rate x step x spin x 0.4.
    EXPECT_NEAR(anim.spinX.angle, anim.spinX.rate * (1.0f + 0.2f * 100.0f * 0.4f), 1e-3f);
    for (float t = 5.2f; t < 60.0f; t += 0.2f) StepTo(anim, node, t);
    EXPECT_EQ(anim.wobble, wobble);

    // With a swing the wobble pushes sideways and, with a frequency, changes in time.
    p.swing.value = 50;
    p.frequency.value = 100;
    anim.position._41 = 30;
    anim.position._42 = 0;
    anim.wobble = 0.5f;
    anim.lastTime = 60.0f;
    StepTo(anim, node, 60.1f);
    EXPECT_NEAR(anim.position._41, 30.0f + 50.0f * 0.02f * 0.5f * 50.0f * anim.speedFactor * 0.1f * 50.0f, 1e-3f);
    bool changed = false;
    for (float t = 60.3f; t < 70.0f && !changed; t += 0.2f) {
        StepTo(anim, node, t);
        changed = anim.wobble != 0.5f;
    }
    EXPECT_TRUE(changed);
}

TEST_F(LeafFall, EveryCopyDrawsItsOwnRandomRatesInTheirRanges)
{
    LeafFallParams p;
    for (unsigned seed : {1u, 2u, 3u, 4u, 5u}) {
        crt::srand(seed);
        DS_LeafFallAnim anim(&p);
        EXPECT_GE(anim.position._41, 0.0f);
        EXPECT_LE(anim.position._41, 64.0f);
        EXPECT_GE(anim.position._42, 0.0f);
        EXPECT_LE(anim.position._42, 48.0f);
        EXPECT_GE(anim.speedFactor, 0.07f);
        EXPECT_LE(anim.speedFactor, 0.13f);
        for (const DS_LeafFallAnim::Turn& spin : {anim.spinX, anim.spinY, anim.spinZ}) {
            EXPECT_GE(std::fabs(spin.rate), 7.0f);
            EXPECT_LE(std::fabs(spin.rate), 10.0f);
            EXPECT_EQ(spin.angle, spin.rate);
        }
        for (const DS_LeafFallAnim::Turn& swing : {anim.swing1, anim.swing2}) {
            EXPECT_TRUE(swing.rate == 0.0f || (std::fabs(swing.rate) >= 3.0f && std::fabs(swing.rate) <= 7.0f));
        }
    }
    // The draws come in their order: x, y, wobble, speed factor, then three spins of two
    // draws and two swings of three.
    crt::srand(11);
    std::vector<int> draws;
    for (int i = 0; i < 4 + 6 + 6; ++i) draws.push_back(crt::rand());
    crt::srand(11);
    DS_LeafFallAnim anim(&p);
    EXPECT_NEAR(anim.position._41, float(draws[0]) / 32767.0f * 64.0f, 1e-4f);
    EXPECT_NEAR(anim.wobble, 2.0f * float(draws[2]) / 32767.0f - 1.0f, 1e-6f);
    EXPECT_NEAR(std::fabs(anim.spinX.rate), float(draws[5]) / 32767.0f * 3.0f + 7.0f, 1e-5f);
    EXPECT_EQ(anim.spinX.rate < 0, (draws[4] & 1) != 0);
    EXPECT_EQ(anim.swing1.rate == 0.0f, (draws[10] & 1) == 0);
    const int next = crt::rand();
    crt::srand(11);
    for (int i = 0; i < 16; ++i) crt::rand();
    EXPECT_EQ(next, crt::rand());
}

TEST_F(LeafFall, CopiesShowAtTheirDriftingPlacesAndNothingShowsWithoutSizeCountOrMesh)
{
    DS_3D_in_2D_array_Constructor d;
    d.mesh = mesh;
    d.count.value = 1;
    d.motion.size.value = 16;
    d.motion.speed.value = 0;
    d.motion.spin.value = 0;
    d.motion.SetDirection(0);
    std::unique_ptr<DS_ABObj> made = d.CreateRenderObject();
    auto& array = static_cast<DS_3D_in_2D_array&>(*made);
    array.meshNode.texture = SolidTexture(4, 4, 0xFF00FF00);
    auto& anim = static_cast<DS_LeafFallAnim&>(*array.meshNode.children.front()->controller);
    for (DS_LeafFallAnim::Turn* t : {&anim.spinX, &anim.spinY, &anim.spinZ, &anim.swing1, &anim.swing2}) *t = {};
    anim.position._41 = 16;
    anim.position._42 = 30;
    made->Update(0.5f);
    d3d9gl::Image image = Frame(*made);
    EXPECT_EQ(image.At(16, 30) & 0xFFFFFF, 0x00FF00u) << d3d9test::Hex(image.At(16, 30));
    EXPECT_EQ(image.At(48, 10) & 0xFFFFFF, 0u);
    // Size 16 is the diameter of the mesh's bounding sphere (radius root 3 for the cube), so
    // the cube's face spans 16 / root 3 = 9.2 pixels: x and y from 4.6 before to 4.6 after.
    for (auto [x, y] : {std::pair{13, 30}, std::pair{19, 30}, std::pair{16, 27}, std::pair{16, 33}})
        EXPECT_EQ(image.At(x, y) & 0xFFFFFF, 0x00FF00u) << x << ", " << y;
    for (auto [x, y] : {std::pair{10, 30}, std::pair{22, 30}, std::pair{16, 24}, std::pair{16, 36}})
        EXPECT_EQ(image.At(x, y) & 0xFFFFFF, 0u) << x << ", " << y;

    // Size 0 scales the copy to nothing.
    array.description->motion.size.value = 0;
    made->Update(0.6f);
    image = Frame(*made);
    EXPECT_EQ(image.At(16, 30) & 0xFFFFFF, 0u);

    // Count 0 builds no copies; a mesh that does not load draws nothing and fails nothing.
    d.count.value = 0;
    std::unique_ptr<DS_ABObj> none = d.CreateRenderObject();
    EXPECT_TRUE(static_cast<DS_3D_in_2D_array&>(*none).meshNode.children.empty());
    d.count.value = 2;
    const Bytes notX = {'x', 'o', 'f', ' '};
    d.mesh.SetData(notX.data(), std::uint32_t(notX.size()));
    std::unique_ptr<DS_ABObj> broken = d.CreateRenderObject();
    auto& brokenArray = static_cast<DS_3D_in_2D_array&>(*broken);
    EXPECT_FALSE(brokenArray.Drawable());
    brokenArray.meshNode.texture = SolidTexture(4, 4, 0xFF00FF00);
    broken->Update(0.5f);
    image = Frame(*broken);
    for (UINT y = 0; y < 48; y += 4)
        for (UINT x = 0; x < 64; x += 4) EXPECT_EQ(image.At(x, y) & 0xFFFFFF, 0u);

    // A hostile count builds at most the cap.
    d.mesh = mesh;
    d.count.value = 0xFFFFFFFF;
    std::unique_ptr<DS_ABObj> many = d.CreateRenderObject();
    EXPECT_EQ(static_cast<DS_3D_in_2D_array&>(*many).meshNode.children.size(),
              DS_3D_in_2D_array_Constructor::kMaxCopies);
}

}  // namespace

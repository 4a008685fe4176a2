// Trace leaves: where trail points are laid and moved, how a dead parent's trail drains and
// goes, the order trails keep, and the ribbon quads with their texture running along each
// trail, including pictures or quads that give the texture no length.
#include <cmath>

#include <gtest/gtest.h>

#include "preset_fixture.h"

namespace {

using namespace presettest;

// A parent heading along x (points take its direction from its velocity as they update).
DS_SafePtr<Particle> Mover(float x, float y)
{
    DS_SafePtr<Particle> p(new Particle(D3DXVECTOR3(x, y, 0.0f)));
    p->Direction() = D3DXVECTOR3(1.0f, 0.0f, 0.0f);
    p->Velocity() = D3DXVECTOR3(12.0f, 0.0f, 0.0f);
    return p;
}

std::vector<float> Xs(const ZQI_PSTree_Trace::Trail& trail)
{
    std::vector<float> xs;
    for (const auto& point : trail.points) xs.push_back(point.particle->Position().x);
    return xs;
}

std::vector<float> Lengths(const ZQI_PSTree_Trace::Trail& trail)
{
    std::vector<float> lengths;
    for (const auto& point : trail.points) lengths.push_back(point.length);
    return lengths;
}

struct LayCase {
    const char* what;
    float perFrame;
    std::vector<float> xs;
    std::vector<float> lengths;
};

TEST(PresetTrace, PointsStayBehindOnlyPastTheSpacing)
{
    const LayCase cases[] = {
        {"a parent standing still keeps two points", 0.0f, {10.0f, 10.0f}, {0.0f, 0.0f}},
        {"12 px a frame lays a point every frame, as far as two points back", 12.0f,
         {10.0f, 22.0f, 34.0f, 46.0f, 58.0f},
         {0.0f, 0.0f, 24.0f, 24.0f, 24.0f}},
        {"2 px a frame: the newest point follows until 5 px past the one before", 2.0f, {10.0f, 14.0f, 18.0f},
         {0.0f, 4.0f, 4.0f}},
    };
    for (const LayCase& c : cases) {
        SCOPED_TRACE(c.what);
        ZQI_PSTree_Trace trace;
        trace.lifetime.value = 10.0f;
        const DS_SafePtr<Particle> parent = Mover(10.0f, 5.0f);
        trace.NewParent(parent);
        for (int frame = 0; frame < 4; ++frame) {
            parent->Position().x += c.perFrame;
            trace.Update(0.04f, ParticleList{parent});
        }
        ASSERT_EQ(trace.trails.size(), 1u);
        EXPECT_EQ(Xs(trace.trails[0]), c.xs);
        EXPECT_EQ(Lengths(trace.trails[0]), c.lengths);
        for (const auto& point : trace.trails[0].points) {
            EXPECT_EQ(point.particle->Direction().x, 1.0f);
            EXPECT_EQ(point.particle->Direction().y, 0.0f);
            EXPECT_EQ(point.particle->Parent(), nullptr);
        }
    }
}

TEST(PresetTrace, ADeadParentsTrailDrainsThenGoesAndTrailsKeepTheOrderFirstSeen)
{
    ZQI_PSTree_Trace trace;
    trace.lifetime.value = 0.1f;
    const DS_SafePtr<Particle> first = Mover(0.0f, 0.0f), second = Mover(0.0f, 20.0f);
    // The later parent is seen first: its trail stays first whatever the addresses.
    trace.Update(0.04f, ParticleList{second, first});
    ASSERT_EQ(trace.trails.size(), 2u);
    EXPECT_EQ(trace.trails[0].parent.Get(), second.Get());
    EXPECT_EQ(trace.trails[1].parent.Get(), first.Get());

    second->flags |= kParticleDead;
    std::vector<std::size_t> left;
    for (int frame = 0; frame < 4; ++frame) {
        first->Position().x += 10.0f;
        trace.Update(0.04f, ParticleList{first});
        left.push_back(trace.trails.front().parent.Get() == second.Get() ? trace.trails.front().points.size() : 0u);
    }
    // Its one point lived 0.04 s when the parent died, and goes in the frame it passes 0.1 s.
    EXPECT_EQ(left, (std::vector<std::size_t>{1u, 0u, 0u, 0u}));
    ASSERT_EQ(trace.trails.size(), 1u);
    EXPECT_EQ(trace.trails[0].parent.Get(), first.Get());
    // The living parent's trail keeps what is younger than the lifetime.
    EXPECT_EQ(Xs(trace.trails[0]), (std::vector<float>{30.0f, 40.0f}));

    trace.ClearAll();
    EXPECT_TRUE(trace.trails.empty());
}

class PresetTraceQuads : public PresetTest {
protected:
    ZQI_PSTree_Trace& NewTrace(unsigned size, float aspect, bool withPicture = true)
    {
        auto* trace = new ZQI_PSTree_Trace();
        trace->lifetime.value = 10.0f;
        if (withPicture) trace->texture.Assign(Source(SolidTexture(4, 4, 0xFFFFFFFF), 16, aspect));
        trace->quadSize.Assign(size);
        NewTree();
        Hang(*tree, trace);
        BuildMesh();
        mesh->items.resize(1);
        return *trace;
    }

    // Two trails of three points each, laid 12 px a frame; returns the built vertices.
    std::vector<DX_V::PCT> TwoTrails(ZQI_PSTree_Trace& trace)
    {
        const DS_SafePtr<Particle> a = Mover(4.0f, 10.0f), b = Mover(4.0f, 30.0f);
        trace.NewParent(a);
        trace.NewParent(b);
        for (int frame = 0; frame < 2; ++frame) {
            a->Position().x += 12.0f;
            b->Position().x += 12.0f;
            trace.Update(0.0f, ParticleList{a, b});
        }
        int index = 0;
        trace.BuildVertices(*mesh, index);
        EXPECT_EQ(index, 1);
        PtclDrawItem& item = mesh->items[0];
        if (item.triangleCount != 8) return {};
        const DX_V::PCT* v = item.vertices.Lock<DX_V::PCT>(16);
        std::vector<DX_V::PCT> out(v, v + 16);
        item.vertices.Unlock();
        return out;
    }
};

TEST_F(PresetTraceQuads, TheTextureRunsAlongEachTrailFromZero)
{
    // Quad 8 over a picture half as high as wide: one repeat every 4 px of recorded length.
    ZQI_PSTree_Trace& trace = NewTrace(8, 0.5f);
    const std::vector<DX_V::PCT> v = TwoTrails(trace);
    ASSERT_EQ(v.size(), 16u);
    // Each trail: a point of length 0, then one of 24 (two places back).
    const float expected[2][2] = {{0.0f, 0.0f}, {0.0f, 6.0f}};
    for (int trail = 0; trail < 2; ++trail) {
        SCOPED_TRACE(trail);
        for (int quad = 0; quad < 2; ++quad) {
            const DX_V::PCT* q = &v[std::size_t(8 * trail + 4 * quad)];
            EXPECT_FLOAT_EQ(q[1].v, expected[quad][0]);
            EXPECT_FLOAT_EQ(q[0].v, expected[quad][1]);
            EXPECT_FLOAT_EQ(q[0].u, 1.0f);
            EXPECT_FLOAT_EQ(q[2].u, 0.0f);
            // Heading along x, the ribbon lies across y, newest point on vertices 0 and 2.
            EXPECT_FLOAT_EQ(q[0].x, q[2].x);
            EXPECT_FLOAT_EQ(q[1].x, q[3].x);
            EXPECT_GT(q[0].x, q[1].x);
            EXPECT_GT(q[0].y, q[2].y);
        }
    }
    EXPECT_FLOAT_EQ(v[0].y + v[2].y, 2.0f * 10.0f);
    EXPECT_FLOAT_EQ(v[8].y + v[10].y, 2.0f * 30.0f);
}

TEST_F(PresetTraceQuads, NoLengthOfTextureGivesNoSteps)
{
    struct Case {
        const char* what;
        unsigned size;
        float aspect;
    };
    for (const Case& c : {Case{"quad size 0", 0, 0.5f}, Case{"a picture of no height", 8, 0.0f}}) {
        SCOPED_TRACE(c.what);
        ZQI_PSTree_Trace& trace = NewTrace(c.size, c.aspect);
        const std::vector<DX_V::PCT> v = TwoTrails(trace);
        ASSERT_EQ(v.size(), 16u);
        for (const DX_V::PCT& vertex : v) {
            EXPECT_EQ(vertex.v, 0.0f);
            EXPECT_TRUE(std::isfinite(vertex.x) && std::isfinite(vertex.y));
        }
    }
}

TEST_F(PresetTraceQuads, WithoutAPictureTheBuildTakesItsItemAndWritesNothing)
{
    ZQI_PSTree_Trace& trace = NewTrace(8, 0.5f, false);
    const DS_SafePtr<Particle> a = Mover(4.0f, 10.0f);
    trace.NewParent(a);
    a->Position().x += 12.0f;
    trace.Update(0.0f, ParticleList{a});
    int index = 0;
    trace.BuildVertices(*mesh, index);
    EXPECT_EQ(index, 1);
    EXPECT_EQ(mesh->items[0].vertices.buffer.Get(), nullptr);
    EXPECT_EQ(mesh->items[0].triangleCount, 0);
}

}  // namespace

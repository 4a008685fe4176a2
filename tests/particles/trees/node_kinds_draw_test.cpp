// A line, a stripe and a trail drawn with the module's picture effect on the headless 64 x 48
// device: each covers the band it was built for and leaves the rest of the picture alone.
#include "particles/trees/line_node.h"
#include "particles/trees/stripe_line.h"
#include "particles/trees/trace_node.h"
#include "picture_fixture.h"

namespace {

using namespace picturetest;
using d3d9test::Near;

constexpr D3DCOLOR kBlue = 0xFF0000FF;

class NodeKindDraw : public PictureTest {
protected:
    void SetUp() override
    {
        PictureTest::SetUp();
        Module(306, "tree_picture.fx");
    }

    template <class Node>
    Node& Add(Node* node)
    {
        description = std::make_unique<ZQI_PtclSys_Builder>();
        node->physics = DS_SafePtr<ZQI_PtclSysPhys_Points>(new PlacedPopulation());
        node->texture.Assign(Source(SolidTexture(4, 4, 0xFFFFFFFF)));
        description->root->children.value.emplace_back(node);
        node->parent = description->root.Get();
        return *node;
    }

    // The frame drawn as the object stands, without another step.
    d3d9gl::Image DrawAsBuilt()
    {
        device->BeginScene();
        device->Clear(0, nullptr, D3DCLEAR_TARGET, kBlue, 1.0f, 0);
        device->SetRenderState(D3DRS_CULLMODE, D3DCULL_NONE);
        int layers = 0;
        object->DrawLayered(light, layers);
        device->EndScene();
        return ReadBack();
    }

    static void ExpectBand(const d3d9gl::Image& image, D3DCOLOR inside)
    {
        EXPECT_TRUE(Near(image.At(25, 24), inside, 8, false)) << d3d9test::Hex(image.At(25, 24));
        EXPECT_TRUE(Near(image.At(15, 24), inside, 8, false)) << d3d9test::Hex(image.At(15, 24));
        EXPECT_EQ(image.At(58, 24), kBlue) << "past the end";
        EXPECT_EQ(image.At(25, 8), kBlue) << "above";
        EXPECT_EQ(image.At(25, 40), kBlue) << "below";
    }
};

TEST_F(NodeKindDraw, ALineCoversItsLengthAndWidth)
{
    auto& line = Add(new ZQI_PtclSysNode_Line());
    line.segments.items.front()->length.Assign(40u);
    line.segments.items.front()->width.pair.value.Set(10u, nullptr);
    Place(line, 10.0f, 24.0f);
    Build();
    ExpectBand(Frame(kBlue), 0xFFFFFFFF);
}

TEST_F(NodeKindDraw, AStraightStripeCoversItsStroke)
{
    auto& stripe = Add(new ZQI_PtclSysNode_FractalLine());
    // No displacement: the curve stays the unit segment, scaled to 40 units and 10 wide.
    stripe.curves->displacement.Set(0u, nullptr);
    stripe.curves->lineAttribute1.pair.value.Set(40u, nullptr);
    stripe.curves->lineAttribute0.pair.value.Set(10u, nullptr);
    Place(stripe, 10.0f, 24.0f);
    const ParticleList owner{stripe.physics->particles.front()};
    (void)stripe.curves->SpawnFor(&owner);
    Build();
    ExpectBand(Frame(kBlue), 0xFFFFFFFF);
}

TEST_F(NodeKindDraw, ATrailCoversThePathOfItsOlderPoints)
{
    auto& trace = Add(new ZQI_PtclSysNode_Trace());
    trace.texture.Assign(Source(SolidTexture(4, 4, 0xFFFFFFFF)));
    trace.option.enabled.value = 1;
    trace.trailColour.Assign(0x000000FFu);
    DS_SafePtr<ZQI_PtclSysPhys_Points> points(new PlacedPopulation());
    for (int i = 0; i <= 5; ++i) {
        DS_SafePtr<Particle> p(new Particle(D3DXVECTOR3(10.0f + 10.0f * float(i), 24.0f, 0.0f)));
        p->channels[kChannelSize] = 10.0f;
        points->particles.push_back(p);
    }
    trace.trails->records.push_back({DS_SafePtr<Particle>(new Particle()), points});
    Build();
    object->items.resize(1);
    int index = 0;
    trace.BuildDrawItems(*object, index);
    object->builtItems = index;
    // The newest point (x 60) is left out: the band ends at 50.
    ExpectBand(DrawAsBuilt(), 0xFFFF0000);
}

}  // namespace

/*
 * Exercises the particle and the list helpers around it. Reset draws two random seeds and starts
 * from identity. Update keeps last frame's world matrix as previous, clears the per-frame values
 * and flags, then runs every attached transform in order and reports whether the particle still
 * lives. Position, size, velocity, alpha and matrices combine through the parent chain, and
 * kParticleRelative decides whether positions add. UpdateParticleVector and SortParticlesByDepth
 * then work on whole lists, dropping the dead and ordering back to front.
 */
#include "particles/engine/particle/particle.h"

#include <cmath>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "particles/engine/engine_test_support.h"
#include "platform/win32/crt_rand.h"

namespace {

TEST(Particle, ResetDrawsTheSeedsOfChannelsEightThenSevenAndStartsFromIdentity)
{
    // Reseeding with 7 makes Reset draw the same two numbers as the draws below. The first goes to
    // channel 8 and the second to channel 7, so swapping the draws in Reset breaks this test.
    // 32767 is the CRT generator's largest value.
    crt::srand(7);
    const float first = static_cast<float>(crt::rand()) / 32767.0f;
    const float second = static_cast<float>(crt::rand()) / 32767.0f;
    crt::srand(7);
    Particle p;
    p.Reset();
    EXPECT_EQ(p.channels[8], first);
    EXPECT_EQ(p.channels[7], second);
    EXPECT_EQ(p.channels[6], 0.0f);
    // A newborn at rest points along +y and is white.
    EXPECT_EQ(p.Direction(), D3DXVECTOR3(0.0f, 1.0f, 0.0f));
    EXPECT_EQ(p.vectors[kVectorColour], D3DXVECTOR3(1.0f, 1.0f, 1.0f));
    EXPECT_EQ(p.line[0], 1.0f);
    EXPECT_EQ(p.line[2], 0.0f);
    // The previous matrix of a newborn is a real transform, not a zero matrix.
    ExpectMatrixNear(p.previous, IdentityMatrix());
    ExpectMatrixNear(p.ComputeWorldMatrix(), IdentityMatrix());
}

TEST(Particle, UpdateRunsEveryTransformInOrderEvenAfterOneEndsTheParticle)
{
    std::vector<std::string> log;
    DS_SafePtr<Particle> p = NewParticle();
    AttachTransform<RecordingTransform>(*p, "a", &log);
    AttachTransform<RecordingTransform>(*p, "b", &log, false);
    AttachTransform<RecordingTransform>(*p, "c", &log);
    // Transform b returns false, yet c still runs with the same 0.5 s step. The particle ends up
    // dead with its age advanced by the step.
    EXPECT_FALSE(p->Update(0.5f));
    EXPECT_EQ(log, (std::vector<std::string>{"a:0.50", "b:0.50", "c:0.50"}));
    EXPECT_TRUE(p->HasFlag(kParticleDead));
    EXPECT_FLOAT_EQ(p->channels[kChannelAge], 0.5f);
}

TEST(Particle, UpdateResetsThePerFrameValuesAndTheFrameFlags)
{
    struct Case {
        const char* name;
        uint32_t flags;
        bool keepsScale;
    };
    // Only kParticleKeepScale keeps the scale vector across an update; without it the scale is
    // reset.
    const Case cases[] = {{"plain", 0, false}, {"keep scale", kParticleKeepScale, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        DS_SafePtr<Particle> p = NewParticle(D3DXVECTOR3(3.0f, 4.0f, 0.0f));
        p->flags = c.flags | kParticleJumped | kParticleSampleBackground;
        p->vectors[kVectorScale] = D3DXVECTOR3(2.0f, 3.0f, 1.0f);
        p->channels[kChannelSize] = 5.0f;
        p->channels[kChannelOffsetAlong] = 9.0f;
        p->Force() = D3DXVECTOR3(1.0f, 1.0f, 1.0f);
        EXPECT_TRUE(p->Update(0.1f));
        EXPECT_FALSE(p->HasFlag(kParticleJumped));
        EXPECT_FALSE(p->HasFlag(kParticleSampleBackground));
        // Each update returns the size to 1 and the along-offset and force to zero, whatever they
        // held.
        EXPECT_EQ(p->channels[kChannelSize], 1.0f);
        EXPECT_EQ(p->channels[kChannelOffsetAlong], 0.0f);
        EXPECT_EQ(p->Force(), D3DXVECTOR3(0.0f, 0.0f, 0.0f));
        EXPECT_EQ(p->vectors[kVectorScale] == D3DXVECTOR3(2.0f, 3.0f, 1.0f), c.keepsScale);
        // The previous matrix is last frame's world matrix, taken before the reset.
        EXPECT_FLOAT_EQ(p->previous._11, 5.0f);
        // Size 5 at (3, 4, 0) gives a last-frame matrix with 5 on its diagonal and 3 in its x
        // translation.
        EXPECT_FLOAT_EQ(p->previous._41, 3.0f);
    }
}

TEST(Particle, DirectionFollowsTheVelocityAndTheLocalOffsetTurnsWithIt)
{
    struct Case {
        D3DXVECTOR3 velocity;
        float along, across;
        D3DXVECTOR3 world;
    };
    const Case cases[] = {
        {{0, 0, 0}, 1, 0, {5, 6, 0}},    // at rest: direction (0, 1, 0)
        {{2, 0, 0}, 1, 0, {6, 5, 0}},    // along x
        {{2, 0, 0}, 0, 1, {5, 6, 0}},    // across x is +y
        {{0, -3, 0}, 0, 2, {7, 5, 0}},   // across -y is +x
    };
    // The offsets are set by a transform, after the per-frame reset. Along moves the particle
    // along its direction, and across moves it along that direction turned a quarter: velocity (0,
    // -3, 0) with across 2 puts (5, 5) at (7, 5).
    for (const Case& c : cases) {
        DS_SafePtr<Particle> p = NewParticle(D3DXVECTOR3(5.0f, 5.0f, 0.0f));
        p->Velocity() = c.velocity;
        AttachTransform<LambdaTransform>(*p, [&](float, Particle& q) {
            q.channels[kChannelOffsetAlong] = c.along;
            q.channels[kChannelOffsetAcross] = c.across;
            return true;
        });
        p->Update(0.0f);
        ExpectVectorNear(p->GetWorldPosition(), c.world);
    }
}

TEST(Particle, ADeadParentEndsOnlyChildrenThatDieWithIt)
{
    DS_SafePtr<Particle> parent = NewParticle();
    parent->flags |= kParticleDead;
    struct Case {
        uint32_t flags;
        bool alive;
    };
    // With the parent already dead, a plain child lives on and runs its transform. One flagged
    // kParticleDiesWithParent ends at once without running any.
    for (const Case& c : {Case{0, true}, Case{kParticleDiesWithParent, false}}) {
        std::vector<std::string> log;
        DS_SafePtr<Particle> child = NewChild(parent, c.flags);
        AttachTransform<RecordingTransform>(*child, "t", &log);
        EXPECT_EQ(child->Update(0.1f), c.alive) << c.flags;
        // A child ended by its parent runs nothing.
        EXPECT_EQ(log.size(), c.alive ? 1u : 0u);
    }
}

TEST(Particle, WorldValuesThroughAParentChain)
{
    DS_SafePtr<Particle> root = NewParticle(D3DXVECTOR3(10.0f, 0.0f, 0.0f));
    root->channels[kChannelSize] = 2.0f;
    root->channels[kChannelAlpha] = 0.8f;
    // The root is scaled by 2 and turned a quarter about z, so local (x, y) maps to (10 - 2y, 2x).
    D3DXMatrixRotationZ(&root->rotation, 1.5707964f);
    root->Velocity() = D3DXVECTOR3(1.0f, 0.0f, 0.0f);
    DS_SafePtr<Particle> child = NewChild(root, kParticleRelative, D3DXVECTOR3(1.0f, 0.0f, 0.0f));
    child->channels[kChannelSize] = 3.0f;
    child->channels[kChannelAlpha] = 2.0f;
    child->Velocity() = D3DXVECTOR3(0.0f, 2.0f, 0.0f);
    DS_SafePtr<Particle> grandchild = NewChild(child, 0, D3DXVECTOR3(0.0f, 1.0f, 0.0f));

    // The child's point (0, 0) lands at its own position scaled, turned and moved by the root.
    ExpectVectorNear(child->GetMatrixOrigin(), D3DXVECTOR3(10.0f, 2.0f, 0.0f));
    // The grandchild's (0, 1, 0) goes through the child's size 3 and position to (1, 3, 0), then
    // through the root to (4, 2, 0). The matrix origin follows every ancestor whatever their
    // flags.
    ExpectVectorNear(grandchild->GetMatrixOrigin(), D3DXVECTOR3(4.0f, 2.0f, 0.0f));
    // The world position adds positions only under flag 2.
    ExpectVectorNear(child->GetWorldPosition(), D3DXVECTOR3(11.0f, 0.0f, 0.0f));
    ExpectVectorNear(grandchild->GetWorldPosition(), D3DXVECTOR3(0.0f, 1.0f, 0.0f));
    // Velocities add along the whole chain, (1, 0) + (0, 2) + (0, 0), even past the unflagged
    // grandchild. Sizes multiply: 2 × 3 × 1 = 6.
    ExpectVectorNear(grandchild->GetWorldVelocity(), D3DXVECTOR3(1.0f, 2.0f, 0.0f));
    EXPECT_FLOAT_EQ(grandchild->GetWorldSize(), 6.0f);
    // Alpha multiplies too but is capped at 1: 0.8 × 2 = 1.6 reads as 1.
    EXPECT_FLOAT_EQ(child->GetWorldAlpha(), 1.0f);
    EXPECT_FLOAT_EQ(root->GetWorldAlpha(), 0.8f);

    child->flags |= kParticleJumped;
    // A mark on any ancestor counts; a mark below a particle does not.
    EXPECT_TRUE(grandchild->IsMarkedInChain());
    EXPECT_FALSE(root->IsMarkedInChain());

    grandchild->DetachFromParent();
    EXPECT_EQ(grandchild->Parent(), nullptr);
    // Detaching bakes the world placement in, so the matrix origin is unchanged.
    ExpectVectorNear(grandchild->GetMatrixOrigin(), D3DXVECTOR3(4.0f, 2.0f, 0.0f));
    grandchild->DetachFromParent();  // without a parent: nothing
    ExpectVectorNear(grandchild->GetMatrixOrigin(), D3DXVECTOR3(4.0f, 2.0f, 0.0f));
}

TEST(Particle, ChainMatrixScalesAboutTheWorldPointAndTakesTheParentsScale)
{
    DS_SafePtr<Particle> root = NewParticle(D3DXVECTOR3(10.0f, 0.0f, 0.0f));
    auto sizeTwo = [](float, Particle& q) {
        q.channels[kChannelSize] = 2.0f;
        return true;
    };
    AttachTransform<LambdaTransform>(*root, sizeTwo);
    // The transform runs after the per-frame reset sets size to 1, so the root's size is 2 when
    // its chain matrix is built.
    root->Update(0.0f);
    // A root's chain matrix is its own scaling about its point.
    D3DXVECTOR3 out;
    const D3DXVECTOR3 at(11.0f, 0.0f, 0.0f);
    D3DXVec3TransformCoord(&out, &at, &root->chain);
    // (11, 0, 0) is 1 from the root's point; size 2 doubles that distance, giving (12, 0, 0).
    ExpectVectorNear(out, D3DXVECTOR3(12.0f, 0.0f, 0.0f));

    // Relative child: its own scaling about its world point, then the parent's chain.
    DS_SafePtr<Particle> relative = NewChild(root, kParticleRelative, D3DXVECTOR3(1.0f, 0.0f, 0.0f));
    // The child's own size is reset to 1, so its own scaling about (11, 0, 0) does nothing and
    // only the root's chain moves the point.
    relative->Update(0.0f);
    const D3DXVECTOR3 own(11.0f, 0.0f, 0.0f);
    D3DXVec3TransformCoord(&out, &own, &relative->chain);
    ExpectVectorNear(out, D3DXVECTOR3(12.0f, 0.0f, 0.0f));

    // Child without flag 2: the parent's size about the child's own place, which its offset
    // across its motion moves (across +x is +y, across -y is +x).
    struct Case {
        D3DXVECTOR3 velocity;
        float across;
        D3DXVECTOR3 point, image;
    };
    const Case cases[] = {
        {{0, 0, 0}, 0, {2, 0, 0}, {3, 0, 0}},   // about (1, 0)
        {{2, 0, 0}, 1, {2, 1, 0}, {3, 1, 0}},   // about (1, 1)
        {{0, -3, 0}, 2, {4, 1, 0}, {5, 2, 0}},  // about (3, 0)
    };
    // Scaling by 2 about a point q maps p to q + 2(p - q). In the third case q is (3, 0), so (4,
    // 1) goes to (5, 2).
    for (const Case& c : cases) {
        SCOPED_TRACE(c.across);
        DS_SafePtr<Particle> loose = NewChild(root, 0, D3DXVECTOR3(1.0f, 0.0f, 0.0f));
        loose->Velocity() = c.velocity;
        AttachTransform<LambdaTransform>(*loose, [&](float, Particle& q) {
            q.channels[kChannelOffsetAcross] = c.across;
            return true;
        });
        loose->Update(0.0f);
        D3DXVec3TransformCoord(&out, &c.point, &loose->chain);
        ExpectVectorNear(out, c.image);
    }
}

TEST(Particle, MatrixPartsOfAZeroSizeParticleAreTheIdentitys)
{
    DS_SafePtr<Particle> p = NewParticle(D3DXVECTOR3(3.0f, 4.0f, 0.0f));
    p->channels[kChannelSize] = 2.0f;
    const ParticleMatrixParts sized = DecomposeParticleMatrix(p->ComputeWorldMatrix());
    ExpectVectorNear(sized.scale, D3DXVECTOR3(2.0f, 2.0f, 2.0f));
    ExpectVectorNear(sized.translation, D3DXVECTOR3(3.0f, 4.0f, 0.0f));

    p->channels[kChannelSize] = 0.0f;
    // At size 0 the matrix is singular, so all three parts come back as the identity, including
    // the translation, although the particle sits at (3, 4).
    const ParticleMatrixParts none = DecomposeParticleMatrix(p->ComputeWorldMatrix());
    EXPECT_EQ(none.scale, D3DXVECTOR3(1.0f, 1.0f, 1.0f));
    EXPECT_EQ(none.rotation, D3DXQUATERNION(0.0f, 0.0f, 0.0f, 1.0f));
    EXPECT_EQ(none.translation, D3DXVECTOR3(0.0f, 0.0f, 0.0f));
}

TEST(UpdateParticleVector, ErasesTheDeadAndKeepsTheOrderOfTheRest)
{
    struct Case {
        std::vector<bool> survives;
        std::vector<int> kept;
    };
    const Case cases[] = {
        {{true, false, true}, {0, 2}},
        {{false, false, false}, {}},
        {{false, true, false, true}, {1, 3}},
    };
    // Position x records each particle's index, so the kept list shows which survived and in what
    // order. Each particle counts its own updates.
    for (const Case& c : cases) {
        ParticleList list;
        std::vector<int> updates(c.survives.size(), 0);
        for (size_t i = 0; i < c.survives.size(); ++i) {
            list.push_back(NewParticle(D3DXVECTOR3(static_cast<float>(i), 0.0f, 0.0f)));
            const bool survives = c.survives[i];
            AttachTransform<LambdaTransform>(*list.back(), [survives, &updates, i](float, Particle&) {
                ++updates[i];
                return survives;
            });
        }
        UpdateParticleVector(list, 0.1f);
        std::vector<int> kept;
        for (const auto& p : list) kept.push_back(static_cast<int>(p->Position().x));
        EXPECT_EQ(kept, c.kept);
        // Every particle was updated exactly once: none skipped after an erase.
        for (int n : updates) EXPECT_EQ(n, 1);
    }
}

TEST(SortParticlesByDepth, BackToFrontWithTheParentDepthUnderFlagTwo)
{
    DS_SafePtr<Particle> parent = NewParticle(D3DXVECTOR3(0.0f, 0.0f, 100.0f));
    ParticleList list{NewParticle(D3DXVECTOR3(0.0f, 0.0f, 5.0f)), NewChild(parent, kParticleRelative, D3DXVECTOR3(0, 0, 1)),
                      NewParticle(D3DXVECTOR3(0.0f, 0.0f, NAN)), NewParticle(D3DXVECTOR3(0.0f, 0.0f, 50.0f))};
    // Back to front means largest depth first. The relative child's depth adds its parent's 100 to
    // its own 1, so it sorts at 101, ahead of 50 and 5, though its Position().z is 1.
    SortParticlesByDepth(list);
    ASSERT_EQ(list.size(), 4u);
    // A NaN depth does not break the order: it sorts as the farthest.
    EXPECT_TRUE(std::isnan(list[0]->Position().z));
    EXPECT_EQ(list[1]->Position().z, 1.0f);
    EXPECT_EQ(list[2]->Position().z, 50.0f);
    EXPECT_EQ(list[3]->Position().z, 5.0f);
}

}  // namespace

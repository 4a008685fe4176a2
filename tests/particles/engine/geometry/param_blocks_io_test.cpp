/*
 * Tests that each parameter block stored inside a particle effect reads from raw little-endian
 * words, turns them into its working values (scaled, negated, turned into an angle, or left at a
 * default when an older version lacks the word), and in most cases writes back to the same bytes.
 * Each test reads a whole byte sequence into a fresh block, checks the fields, and then uses
 * ExpectEveryCutFails so that every shortened copy of the same bytes must fail to read. The last
 * test covers the shared readers, which create a missing parameter or overwrite one that is
 * already there.
 */
#include <cstdint>

#include <gtest/gtest.h>

#include "framework/archive/registration.h"
#include "particles/engine/engine_test_support.h"
#include "particles/engine/geometry/motion_param_blocks.h"
#include "particles/engine/geometry/shared_param_readers.h"
#include "particles/engine/geometry/spin_params.h"
#include "particles/engine/stored_bytes.h"
#include "particles/engine/transforms/force_params.h"
#include "particles/engine/transforms/oscillation_block.h"

namespace {

TEST(OscillationBlockIO, AmplitudeFrequencyMode)
{
    // Amplitude zero, frequency word 20 and mode 2; the frequency is expected to come back as 2.0,
    // so the stored word is ten times the value.
    const Bytes bytes = Cat({Le32(0), Le32(20), Le32(2)});
    OscillationBlock block;
    ReadWhole(bytes, [&](DS_IOF_Archive& ar) { ReadOscillationBlock(ar, block); });
    EXPECT_EQ(block.Amplitude(), 0.0f);
    EXPECT_FLOAT_EQ(block.Frequency(), 2.0f);
    EXPECT_EQ(block.Mode(), 2);
    EXPECT_EQ(WriteWith([&](DS_IOF_Archive& ar) { WriteOscillationBlock(ar, block); }), bytes);
    ExpectEveryCutFails(bytes, [](DS_IOF_Archive& ar) {
        OscillationBlock b;
        ReadOscillationBlock(ar, b);
    });
}

// The first case is version 2 with a drag-mode word; the second is version 1 without one, and the
// reader is expected to give drag mode 3 for it.
TEST(ForceParamsIO, VersionOneDragsLinearly)
{
    struct Case {
        Bytes bytes;
        int dragMode, gravityMode;
        float gravity, drag;
    };
    // In both cases the gravity word is multiplied by five (3 gives 15, 4 gives 20). The drag word
    // is a negated percent (10 gives -0.1).
    const Case cases[] = {
        {Cat({Le32(2), Le32(1), Le32(2), Le32(3), Le32(10)}), 1, 2, 15.0f, -0.1f},
        {Cat({Le32(1), Le32(1), Le32(4), Le32(0)}), 3, 1, 20.0f, 0.0f},
    };
    for (const Case& c : cases) {
        ForceParams block;
        ReadWhole(c.bytes, [&](DS_IOF_Archive& ar) { ReadForceParams(ar, block); });
        EXPECT_EQ(block.dragMode.value, c.dragMode);
        EXPECT_EQ(block.gravityMode.value, c.gravityMode);
        EXPECT_FLOAT_EQ(block.gravity.result, c.gravity);
        EXPECT_FLOAT_EQ(block.drag.result, c.drag);
        ExpectEveryCutFails(c.bytes, [](DS_IOF_Archive& ar) {
            ForceParams b;
            ReadForceParams(ar, b);
        });
    }
    // A default block holds drag -0.5, and writing it gives the word 50. This confirms that the
    // write reverses the negated percent and always stores version 2.
    ForceParams defaults;
    EXPECT_FLOAT_EQ(defaults.drag.result, -0.5f);
    EXPECT_EQ(WriteWith([&](DS_IOF_Archive& ar) { WriteForceParams(ar, defaults); }),
              Cat({Le32(2), Le32(0), Le32(0), Le32(0), Le32(50)}));
}

TEST(SpinParamsIO, TheVersionWordIsNotCompared)
{
    // The leading word varies across 1, 0 and 77 while the fields stay the same, which shows that
    // the reader accepts any version word.
    for (uint32_t version : {1u, 0u, 77u}) {
        const Bytes bytes = Cat({Le32(version), Le32(5), Le32(100), Le32(40), Le32(2), Le32(30), Le32(15)});
        SpinParams block;
        ReadWhole(bytes, [&](DS_IOF_Archive& ar) { ReadSpinParams(ar, block); });
        EXPECT_EQ(block.direction.value, 5);
        // A speed word of 100 gives 5.0 (a twentieth), and a jitter word of 40 gives 0.6, one
        // minus the percent. The default speed of 2.5 writes back as 50 by the same rule.
        EXPECT_FLOAT_EQ(block.speed.result, 5.0f);
        EXPECT_FLOAT_EQ(block.speed.jitter.result, 0.6f);
        EXPECT_EQ(block.mode.value, 2);
        EXPECT_EQ(block.StartDegrees(), 30.0f);
        EXPECT_EQ(block.SpreadDegrees(), 15.0f);
        ExpectEveryCutFails(bytes, [](DS_IOF_Archive& ar) {
            SpinParams b;
            ReadSpinParams(ar, b);
        });
    }
    SpinParams defaults;
    EXPECT_FLOAT_EQ(defaults.speed.result, 2.5f);
    EXPECT_EQ(WriteWith([&](DS_IOF_Archive& ar) { WriteSpinParams(ar, defaults); }),
              Cat({Le32(1), Le32(0), Le32(50), Le32(0), Le32(0), Le32(0), Le32(0)}));
}

TEST(MotionBlocksIO, TrackSwarmAndFlow)
{
    // Reading the track block overwrites backAndForth, which defaults to 1, with the stored 0.
    // This shows that the stored word replaces the default rather than being merged with it.
    const Bytes track = Cat({Le32(9), Le32(80), Le32(0), Le32(3), Le32(2)});
    TrackMotionParams t;
    EXPECT_EQ(t.backAndForth.value, 1);
    EXPECT_FLOAT_EQ(t.depth.result, 5.0f);
    ReadWhole(track, [&](DS_IOF_Archive& ar) { ReadTrackMotionParams(ar, t); });
    EXPECT_EQ(t.speed.result, 80.0f);
    EXPECT_EQ(t.backAndForth.value, 0);
    EXPECT_EQ(t.easing.value, 3);
    EXPECT_EQ(t.orientation.value, 2);
    ExpectEveryCutFails(track, [](DS_IOF_Archive& ar) {
        TrackMotionParams b;
        ReadTrackMotionParams(ar, b);
    });

    // Each expected value differs from the constructed default, so a field the reader skipped
    // would show up as a failed expectation.
    const Bytes swarm = Cat({Le32(1), Le32(50), Le32(200), Le32(0), Le32(40)});
    SwarmMotionParams s;
    EXPECT_FLOAT_EQ(s.turnRate.result, 1.1f);
    EXPECT_FLOAT_EQ(s.reactionTime.result, 0.42f);
    ReadWhole(swarm, [&](DS_IOF_Archive& ar) { ReadSwarmMotionParams(ar, s); });
    EXPECT_FLOAT_EQ(s.speed.result, 1.0f);
    EXPECT_FLOAT_EQ(s.verticalScale.result, 2.0f);
    EXPECT_FLOAT_EQ(s.turnRate.result, 0.1f);
    EXPECT_FLOAT_EQ(s.reactionTime.result, 0.82f);
    ExpectEveryCutFails(swarm, [](DS_IOF_Archive& ar) {
        SwarmMotionParams b;
        ReadSwarmMotionParams(ar, b);
    });

    // A direction of 90 is expected to become an axis along negative y. A spread of 25 and a
    // jitter of 50 come back as the fractions 0.25 and 0.5.
    const Bytes flow = Cat({Le32(1), Le32(30), Le32(50), Le32(90), Le32(25)});
    FlowMotionParams f;
    EXPECT_EQ(f.speed.result, 100.0f);
    ReadWhole(flow, [&](DS_IOF_Archive& ar) { ReadFlowMotionParams(ar, f); });
    EXPECT_EQ(f.speed.result, 30.0f);
    EXPECT_FLOAT_EQ(f.speed.jitter.result, 0.5f);
    EXPECT_NEAR(f.direction.axis.y, -1.0f, 1e-6f);
    EXPECT_FLOAT_EQ(f.spread.result, 0.25f);
    ExpectEveryCutFails(flow, [](DS_IOF_Archive& ar) {
        FlowMotionParams b;
        ReadFlowMotionParams(ar, b);
    });
}

TEST(MotionBlocksIO, SpiralFieldsByVersion)
{
    const Bytes fields = Cat({Le32(4), Le32(6), Le32(7), Le32(8), LeF(1.5f), LeF(-2.0f), LeF(0.0f), Le32(2)});
    struct Case {
        Bytes bytes;
        int inward;
    };
    // Version 1 stops before the inward word and leaves inward at 0. Version 2 appends one more
    // word, which sets inward to 1.
    for (const Case& c : {Case{Cat({Le32(1), fields}), 0}, Case{Cat({Le32(2), fields, Le32(1)}), 1}}) {
        SpiralLawFields block;
        EXPECT_EQ(block.angularSpeed.result, 100.0f);
        ReadWhole(c.bytes, [&](DS_IOF_Archive& ar) { ReadSpiralLawFields(ar, block); });
        EXPECT_EQ(block.angularSpeed.result, 4.0f);
        // An angular jitter word of 6 gives 0.94, one minus the percent.
        EXPECT_FLOAT_EQ(block.angularSpeed.jitter.result, 0.94f);
        EXPECT_EQ(block.radialSpeed.result, 7.0f);
        EXPECT_EQ(block.axisOffset.value, D3DXVECTOR3(1.5f, -2.0f, 0.0f));
        EXPECT_EQ(block.rotationMode.value, 2);
        EXPECT_EQ(block.inward.value, c.inward);
        ExpectEveryCutFails(c.bytes, [](DS_IOF_Archive& ar) {
            SpiralLawFields b;
            ReadSpiralLawFields(ar, b);
        });
    }
}

TEST(MotionBlocksIO, VelocityFieldVersionOneKeepsTheBaseJitter)
{
    struct Case {
        Bytes bytes;
        float jitter;
    };
    // Version 1 has no jitter word before the direction, so baseSpeed's jitter keeps its default
    // of 1.0. Version 2 stores 25, which gives 0.75.
    const Case cases[] = {
        {Cat({Le32(1), Le32(10), Le32(20), Le32(30), Le32(40), Le32(180)}), 1.0f},
        {Cat({Le32(2), Le32(10), Le32(20), Le32(30), Le32(40), Le32(25), Le32(180)}), 0.75f},
    };
    for (const Case& c : cases) {
        VelocityFieldParams block;
        EXPECT_FLOAT_EQ(block.spatialScale.result, 0.5f);
        ReadWhole(c.bytes, [&](DS_IOF_Archive& ar) { ReadVelocityFieldParams(ar, block); });
        EXPECT_EQ(block.noiseStrength.result, 10.0f);
        EXPECT_FLOAT_EQ(block.spatialScale.result, 0.1f);
        EXPECT_FLOAT_EQ(block.timeScale.result, 0.3f);
        EXPECT_EQ(block.baseSpeed.result, 40.0f);
        EXPECT_FLOAT_EQ(block.baseSpeed.jitter.result, c.jitter);
        EXPECT_EQ(block.direction.value, 180u);
        ExpectEveryCutFails(c.bytes, [](DS_IOF_Archive& ar) {
            VelocityFieldParams b;
            ReadVelocityFieldParams(ar, b);
        });
    }
}

TEST(MotionBlocksIO, LoopBlockVersionOneKeepsEdgeModeZero)
{
    // The loop block starts with a named graph object, so the readers must be registered before
    // the stream can create that object by name.
    RegisterAllReaders();
    const Bytes graph = Cat({WStr("ZQI_VGraph_Const"), Le32(1), WStr("ZQI_VGraph"), Le32(1)});
    struct Case {
        Bytes bytes;
        int edgeMode;
    };
    // A speed word of 300 is expected to give 0.03 and a jitter word of 10 to give 0.9. Version 1
    // has no trailing edge-mode word and leaves edge mode at 0.
    const Case cases[] = {
        {Cat({Le32(1), graph, Le32(300), Le32(10), Le32(45)}), 0},
        {Cat({Le32(2), graph, Le32(300), Le32(10), Le32(45), Le32(1)}), 1},
    };
    for (const Case& c : cases) {
        LoopMotionParams block;
        EXPECT_FLOAT_EQ(block.speed.pair.value.result, 0.01f);
        ReadWhole(c.bytes, [&](DS_IOF_Archive& ar) { ReadLoopMotionParams(ar, block); });
        EXPECT_FLOAT_EQ(block.speed.pair.value.result, 0.03f);
        EXPECT_FLOAT_EQ(block.speed.pair.jitter.result, 0.9f);
        EXPECT_EQ(block.direction.value, 45u);
        EXPECT_EQ(block.edgeMode.value, c.edgeMode);
        ExpectEveryCutFails(c.bytes, [](DS_IOF_Archive& ar) {
            LoopMotionParams b;
            ReadLoopMotionParams(ar, b);
        });
        // The round trip is checked only for the version-two case, whose bytes include the
        // edge-mode word.
        if (c.edgeMode == 1) {
            EXPECT_EQ(WriteWith([&](DS_IOF_Archive& ar) { WriteLoopMotionParams(ar, block); }), c.bytes);
        }
    }
}

TEST(SharedParamReaders, MakeAMissingParameterAndOverwriteASharedOne)
{
    const Bytes pair = Cat({Le32(90), Le32(50)});
    // The handle starts empty, so the reader has to create the parameter before it fills in the
    // value.
    DS_SafePtr<ZQI_JitterParam> plain;
    ReadWhole(pair, [&](DS_IOF_Archive& ar) { ReadSharedJitterParam(ar, plain); });
    ASSERT_TRUE(plain);
    EXPECT_EQ(plain->result, 90.0f);
    EXPECT_FLOAT_EQ(plain->jitter.result, 0.5f);

    DS_SafePtr<ZQI_JitterParam> degrees;
    // The angle reader turns 90 and 50 degrees into radians, about 1.5708 and 0.8727.
    ReadWhole(pair, [&](DS_IOF_Archive& ar) { ReadSharedAngleJitter(ar, degrees); });
    EXPECT_FLOAT_EQ(degrees->result, 1.5707963f);
    EXPECT_FLOAT_EQ(degrees->jitter.result, 0.87266463f);

    // A pair shared with another effect is read in place: both see the new values.
    DS_SafePtr<ZQI_JitterParam> other = plain;
    // plain and other already share one object, so this read fills that object in place instead of
    // replacing it. Both handles still point to the same object afterwards.
    ReadWhole(Cat({Le32(4), Le32(0)}), [&](DS_IOF_Archive& ar) { ReadSharedAngleJitter(ar, plain); });
    EXPECT_EQ(other->result, 4.0f);
    EXPECT_EQ(other.Get(), plain.Get());

    DS_SafePtr<MediaParamT<int32_t>> mode;
    ReadWhole(Le32(3), [&](DS_IOF_Archive& ar) { ReadSharedIntParam(ar, mode); });
    ASSERT_TRUE(mode);
    EXPECT_EQ(mode->value, 3);

    ExpectEveryCutFails(pair, [](DS_IOF_Archive& ar) {
        DS_SafePtr<ZQI_JitterParam> h;
        ReadSharedJitterParam(ar, h);
    });
    ExpectEveryCutFails(Le32(3), [](DS_IOF_Archive& ar) {
        DS_SafePtr<MediaParamT<int32_t>> h;
        ReadSharedIntParam(ar, h);
    });
}

}  // namespace

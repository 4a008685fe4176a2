/*
 * Checks the archive functions for parameters: ReadParam decodes each value kind from
 * little-endian bytes and stores it through Set, ReadParamDirect stores without announcing, and
 * the Write functions reproduce the same bytes. Composite blocks such as jitter parameters, age
 * envelopes and jitter graph blocks are read field by field in a fixed order. The tests compare
 * logs and round-tripped bytes to pin both the order and the layout.
 */
#include "framework/params/param_io.h"

#include <gtest/gtest.h>

#include "framework/archive/archive_reader.h"
#include "framework/archive/registration.h"
#include "framework/archive/byte_writer.h"
#include "framework/framework_bytes.h"
#include "framework/params/jitter_graph_block.h"
#include "framework/params/recording_control.h"

namespace {

using Log = std::vector<std::string>;

// Writes through a byte writer and returns the bytes.
template <class F>
Bytes Written(F write)
{
    // The archive takes ownership of the writer, so a raw pointer is kept to fetch the bytes; they
    // are read in the return expression, before ar and the writer are destroyed.
    auto writer = std::make_unique<DS_IOF_ByteWriter>();
    DS_IOF_ByteWriter* raw = writer.get();
    DS_IOF_Archive ar(std::move(writer));
    write(ar);
    return raw->Bytes();
}

}  // namespace

TEST(ParamIO, EachKindReadsItsStoredBytes)
{
    // Bytes in read order: unsigned, int, float, one bool byte, POINT as two 32-bit ints (5 and
    // 0xFFFFFFF9, which is -7), a wide string, three floats for the vector, then the colour.
    Bytes bytes = Cat({Le32(0xFFFFFFFEu), Le32(0xFFFFFFFFu), F32(-2.5f), {0x02}, Le32(5), Le32(0xFFFFFFF9u), WStr("ab"), F32(1), F32(2), F32(3), Le32(0x00336699)});
    ArchiveReader reader(bytes.data(), bytes.size());
    DS_IOF_Archive& ar = reader.Archive();
    MediaParamT<unsigned int> u(1u);
    MediaParamT<int> i(1);
    MediaParamT<float> f(1.0f);
    MediaParamTB<bool> b(false);
    MediaParamTB<POINT> pt;
    MediaParamT<zqi_string> s;
    MediaParamT<D3DXVECTOR3> v;
    SmartCOLORREF colour(0u);
    ReadParam(ar, u);
    ReadParam(ar, i);
    ReadParam(ar, f);
    ReadParam(ar, b);
    ReadParam(ar, pt);
    ReadParam(ar, s);
    ReadParam(ar, v);
    ReadParam(ar, colour);
    // No bytes are left over, so every kind read exactly its stored size.
    EXPECT_EQ(reader.Buffer().BytesLeft(), 0u);
    EXPECT_EQ(u.value, 0xFFFFFFFEu);
    EXPECT_EQ(i.value, -1);
    EXPECT_EQ(f.value, -2.5f);
    EXPECT_TRUE(b.value);  // any non-zero byte
    EXPECT_EQ(pt.value.x, 5);
    EXPECT_EQ(pt.value.y, -7);
    EXPECT_EQ(s.value, u"ab");
    EXPECT_EQ(v.value, D3DXVECTOR3(1, 2, 3));
    EXPECT_EQ(colour.value, 0x00336699u);
    EXPECT_EQ(u.undo.Snapshot(), 0xFFFFFFFEu);

    Bytes back = Written([&](DS_IOF_Archive& w) {
        WriteParam(w, u);
        WriteParam(w, i);
        WriteParam(w, f);
        WriteParam(w, b);
        WriteParam(w, pt);
        WriteParam(w, s);
        WriteParam(w, v);
        WriteParam(w, colour);
    });
    // Index 12 is the bool byte after three 4-byte fields; it was stored as 0x02 and comes back as
    // 0x01.
    bytes[12] = 0x01;  // a bool is written as 0 or 1
    EXPECT_EQ(back, bytes);
}

TEST(ParamIO, SetReadsAnnounceOnlyChangesAndDirectReadsNever)
{
    Bytes bytes = Cat({Le32(7), Le32(8), Le32(9)});
    ArchiveReader reader(bytes.data(), bytes.size());
    Log log;
    RecordingControl c("c", &log);
    MediaParamT<unsigned int> p(7u);
    p.AddControl(&c);
    ReadParam(reader.Archive(), p);  // equal to the default: nothing
    EXPECT_TRUE(log.empty());
    ReadParam(reader.Archive(), p);
    EXPECT_EQ(log.size(), 1u);
    // Stores 9 in the value but leaves the snapshot at 8 and calls no control.
    ReadParamDirect(reader.Archive(), p);
    EXPECT_EQ(p.value, 9u);
    EXPECT_EQ(p.undo.Snapshot(), 8u);
    EXPECT_EQ(log.size(), 1u);
    EXPECT_THROW(ReadParam(reader.Archive(), p), DS_Error);  // past the end
    // A failed read leaves the value untouched.
    EXPECT_EQ(p.value, 9u);
    p.RemoveControl(&c);
}

TEST(ParamIO, JitterParamAnnouncesEachSliderEvenWithDefaults)
{
    Bytes bytes = Cat({Le32(0), Le32(0), Le32(30), Le32(25)});
    ArchiveReader reader(bytes.data(), bytes.size());
    Log log;
    RecordingControl cv("value", &log), cj("jitter", &log);
    ZQI_JitterParam p;
    p.AddControl(&cv);
    p.jitter.AddControl(&cj);
    // Reads the value slider, then the jitter slider, and each is announced even though the stored
    // zeros match the defaults.
    ReadJitterParam(reader.Archive(), p);
    EXPECT_EQ(log, (Log{"value", "jitter"}));
    log.clear();
    ReadJitterParam(reader.Archive(), p);
    EXPECT_EQ(log, (Log{"value", "value", "jitter", "jitter"}));
    // The jitter slider maps 25 to (100 - 25) / 100 = 0.75, as ZQI_JitterMediaPrm does.
    EXPECT_FLOAT_EQ(p.jitter.result, 0.75f);
    p.RemoveControl(&cv);
    p.jitter.RemoveControl(&cj);
}

TEST(ParamIO, AgeEnvelopeIsThirtyTwoBytes)
{
    Bytes bytes = Cat({Le32(3), Le32(1), Le32(20), Le32(60), Le32(70), Le32(50), Le32(0), Le32(2)});
    ArchiveReader reader(bytes.data(), bytes.size());
    AgeEnvelopeParams env;
    ReadAgeEnvelopeParams(reader.Archive(), env);
    EXPECT_EQ(reader.Buffer().BytesLeft(), 0u);
    EXPECT_EQ(env.version, 1);  // the stored version is ignored
    // Slider 1's stored 20 becomes 0.2.
    EXPECT_FLOAT_EQ(env.sliders[1].result, 0.2f);
    EXPECT_FLOAT_EQ(env.sliders[6].result, 2.0f);
    EXPECT_FLOAT_EQ(env.AgeFactor(0.1f), 2.0f * (0.5f * 0.5f + 0.5f));
    Bytes back = Written([&](DS_IOF_Archive& w) { WriteAgeEnvelopeParams(w, env); });
    // The writer emits version 1 whatever was read, so the expected bytes swap the stored 3 for 1.
    bytes[0] = 1;
    EXPECT_EQ(back, bytes);
}

TEST(ParamIO, JitterGraphBlockReadsTheGraphThenTheSliders)
{
    // Readers must be registered before the archive can build the graph object named in the
    // header.
    RegisterAllReaders();
    Bytes bytes = Cat({Header("ZQI_VGraph_StraightLine"), Le32(2), F32(0), F32(2), F32(1), F32(0), Header("ZQI_VGraph"), Le32(10), Le32(50)});
    ArchiveReader reader(bytes.data(), bytes.size());
    Log log;
    RecordingControl c("graph", &log);
    JitterGraphBlock block;
    block.graph.AddControl(&c);
    ReadJitterGraphBlock(reader.Archive(), block);
    EXPECT_EQ(log, (Log{"graph"}));
    EXPECT_EQ(block.graph.value.UseCount(), 2);  // the value and its snapshot
    // At position 0.5 with jitter 0 the graph's 0.5 is scaled by 10; at jitter 1 the result is the
    // full 10.
    EXPECT_FLOAT_EQ(block.ValueAt(0.5f, 0.0f), 10.0f * 0.5f * 1.0f);
    EXPECT_FLOAT_EQ(block.ValueAt(0.5f, 1.0f), 10.0f * 1.0f);
    Bytes back = Written([&](DS_IOF_Archive& w) { WriteJitterGraphBlock(w, block); });
    EXPECT_EQ(back, bytes);
    block.graph.RemoveControl(&c);
}

/*
 * Tests ZQI_VGraph_Line's cursor search against a reference walk over many node lists: ordered,
 * unsorted, stepped, with NaN and with infinities. They also pin down how the cursor moves, and
 * that every stored graph form reads from hand-written bytes and saves the same bytes back.
 * Oversized counts and names that don't match exactly must throw. The name factory and
 * ZQI_CustomGraph's default graph and sharing are checked last.
 */
#include "framework/graphs/value_graph.h"

#include <cmath>
#include <cstring>
#include <limits>
#include <random>

#include <gtest/gtest.h>

#include "framework/archive/archive_reader.h"
#include "framework/archive/registration.h"
#include "framework/archive/byte_writer.h"
#include "framework/framework_bytes.h"
#include "framework/params/recording_control.h"

namespace {

// Registers the readers and reads one object by its stored class name. When asked, it reports the
// unread byte count so a test can check that the whole input was read.
std::unique_ptr<ZQI_VGraph> ReadGraph(const Bytes& bytes, size_t* left = nullptr)
{
    RegisterAllReaders();
    ArchiveReader reader(bytes.data(), bytes.size());
    auto graph = reader.Archive().ReadObjectByName<ZQI_VGraph>();
    if (left) *left = reader.Buffer().BytesLeft();
    return graph;
}

// The node-by-node walk a fresh cursor used to take, kept as the reference for the search.
float ScanFromFirstSegment(const std::vector<GraphNode>& nodes, float x, uint32_t& cursor)
{
    cursor = 1;
    for (size_t i = 1; i < nodes.size(); ++i) {
        const GraphNode& lo = nodes[i - 1];
        const GraphNode& hi = nodes[i];
        // Every comparison with NaN is false, so a NaN x, or a NaN upper node, never answers. -0
        // and 0 compare equal, so a segment between them is skipped.
        if (hi.first != lo.first && x <= hi.first) return lo.second + (x - lo.first) / (hi.first - lo.first) * (hi.second - lo.second);
        cursor = static_cast<uint32_t>(i + 1);
    }
    return 0.0f;
}

bool SameBits(float a, float b)
{
    // Comparing bits tells -0 apart from 0. Any two NaNs count as the same.
    return std::memcmp(&a, &b, sizeof a) == 0 || (std::isnan(a) && std::isnan(b));
}

}  // namespace

TEST(ValueGraph, AFreshCursorFindsTheSegmentTheWalkFinds)
{
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float inf = std::numeric_limits<float>::infinity();
    std::vector<std::vector<GraphNode>> graphs = {
        {{0, 0}, {0.25f, 1}, {0.5f, 3}, {1, 2}},
        {{1, 0}, {0.5f, 1}, {0, 2}, {-1, 3}},                    // falling x
        {{0, 0}, {2, 1}, {1, 5}, {3, 2}, {0.5f, 4}, {4, 0}},    // back and forth
        {{1, 1}, {1, 2}, {1, 3}},                                // one x only
        {{0, 0}, {0, 1}, {0.5f, 2}, {0.5f, 3}, {1, 4}},          // steps
        {{nan, 1}, {0.5f, 2}, {1, 3}},                           // NaN below a segment that counts
        {{0, 1}, {nan, 2}, {1, 3}, {nan, 4}},                    // NaN above: never reached
        {{-0.0f, 1}, {0.0f, 2}, {1, 3}},                         // the two zeros are one x
        {{-inf, 0}, {0, 1}, {inf, 2}, {inf, 3}},
        {{0, nan}, {1, 7}, {2, nan}},                            // NaN values
    };
    // A long graph of hostile nodes: unsorted, repeated x, NaN here and there.
    std::mt19937 random(7);
    // Picks from 0 to 40 give x = (k % 20) * 0.1, so x repeats often inside 0 to 1.9. A pick of 40
    // gives NaN, and the value is always k.
    std::uniform_int_distribution<int> pick(0, 40);
    std::vector<GraphNode> noisy;
    for (int i = 0; i < 3000; ++i) {
        const int k = pick(random);
        noisy.emplace_back(k == 40 ? nan : static_cast<float>(k % 20) * 0.1f, static_cast<float>(k));
    }
    graphs.push_back(noisy);

    // The positions include NaN, both infinities, both zeros, points far outside every graph, and
    // steps of 0.05 from -1.5 to 1.5.
    std::vector<float> xs = {nan, inf, -inf, -0.0f, 0.0f, 5.0f, -5.0f};
    for (int i = -30; i <= 30; ++i) xs.push_back(static_cast<float>(i) * 0.05f);
    for (size_t g = 0; g < graphs.size(); ++g) {
        ZQI_VGraph_Line line;
        line.SetNodes(graphs[g]);
        // A second copy of the nodes, held by ZQI_CustomGraph, checks that evaluating through the
        // parameter gives the same bits.
        auto* shared = new ZQI_VGraph_Line;
        shared->SetNodes(graphs[g]);
        ZQI_CustomGraph param;
        param.SetGraph(DS_SafePtr<ZQI_VGraph>(shared));
        for (const float x : xs) {
            uint32_t expectedCursor = 0;
            const float expected = ScanFromFirstSegment(graphs[g], x, expectedCursor);
            // A cursor of 1 starts the search on the first segment, as the walk does.
            uint32_t cursor = 1;
            const float value = line.ValueAt(x, &cursor);
            EXPECT_TRUE(SameBits(value, expected)) << "graph " << g << " at " << x << ": " << value << " not " << expected;
            EXPECT_EQ(cursor, expectedCursor) << "graph " << g << " at " << x;
            EXPECT_TRUE(SameBits(param.Evaluate(x), expected)) << "graph " << g << " at " << x;
        }
        // The maximum starts at 0, so an all-negative graph reports 0. NaN values never win the
        // comparison.
        float max = 0.0f;
        for (const auto& n : graphs[g])
            if (n.second > max) max = n.second;
        EXPECT_EQ(line.MaxValue(), max) << "graph " << g;
    }
}

TEST(ValueGraph, ReadNodesAreSearchedAsSetOnes)
{
    // Falling x from the file: 0.75 lies on the first segment, whose upper x is 1.
    auto g = ReadGraph(Cat({Header("ZQI_VGraph_Line"), Le32(3), F32(2), F32(6), F32(1), F32(4), F32(0), F32(8), Header("ZQI_VGraph")}));
    ASSERT_TRUE(g);
    uint32_t cursor = 1;
    EXPECT_FLOAT_EQ(g->ValueAt(0.75f, &cursor), 3.5f);
    EXPECT_EQ(cursor, 1u);
    EXPECT_EQ(g->ValueAt(2.5f, &cursor), 0.0f);
    EXPECT_EQ(cursor, 3u);
    EXPECT_EQ(g->MaxValue(), 8.0f);
}

// Example: starting at cursor 2 on nodes (0,0), (1,10), (2,0), x = 0.5 is answered by the segment
// from 1 to 2, extrapolated back: 10 + (0.5 - 1) * (0 - 10) = 15. The search never revisits the
// earlier segment.
TEST(ValueGraph, ValueAtMovesTheCursorOnlyForward)
{
    struct Case {
        std::vector<GraphNode> nodes;
        uint32_t cursorIn;
        float x;
        float value;
        uint32_t cursorOut;
    } cases[] = {
        {{{0, 0}, {1, 10}}, 1, 0.5f, 5.0f, 1},
        {{{0, 0}, {1, 10}}, 1, 1.5f, 0.0f, 2},      // past the last node
        {{{0, 0}, {1, 10}}, 1, -1.0f, -10.0f, 1},   // before the first: extrapolated
        {{{0, 0}, {1, 10}}, 2, 0.5f, 0.0f, 2},      // cursor already at the end
        {{{0, 0}, {0, 5}, {1, 10}}, 1, 0.5f, 7.5f, 2},  // zero-length segment skipped
        {{{0, 0}, {1, 10}, {2, 0}}, 2, 0.5f, 15.0f, 2},  // the later segment, extrapolated back
        {{{0, 0}, {1, 10}, {2, 0}}, 1, 1.5f, 5.0f, 2},
        {{{0, 0}, {1, 10}}, 0, 0.5f, 5.0f, 1},      // a cursor of 0 starts at the first segment
        {{}, 1, 0.5f, 0.0f, 1},
        {{{0, 3}}, 1, 0.0f, 0.0f, 1},
        // Exactly on a node: the segment that ends there answers, and the cursor stays on it.
        {{{0, 0}, {1, 10}, {2, 4}}, 1, 1.0f, 10.0f, 1},
        {{{0, 0}, {1, 10}, {2, 4}}, 1, 2.0f, 4.0f, 2},  // the last node is still on the graph
        {{{0, 0}, {1, 10}, {2, 4}}, 1, 0.0f, 0.0f, 1},
        {{{0, 0}, {1, 5}, {1, 8}, {2, 0}}, 1, 1.0f, 5.0f, 1},  // a step: the value from the left
    };
    for (const auto& c : cases) {
        ZQI_VGraph_Line g;
        g.SetNodes(c.nodes);
        uint32_t cursor = c.cursorIn;
        EXPECT_FLOAT_EQ(g.ValueAt(c.x, &cursor), c.value) << c.x << " from " << c.cursorIn;
        EXPECT_EQ(cursor, c.cursorOut) << c.x << " from " << c.cursorIn;
    }
}

// The cursor carries over between calls. The fourth step asks for x = 1 from cursor 3 and gets the
// segment from (2,0) to (3,4) extrapolated back: 0 + (1 - 2) * 4 = -4.
TEST(ValueGraph, GrowingPositionsResumeFromTheLastSegment)
{
    ZQI_VGraph_Line g;
    g.SetNodes({{0, 0}, {1, 1}, {2, 0}, {3, 4}});
    uint32_t cursor = 1;
    struct Step {
        float x, value;
        uint32_t cursor;
    } steps[] = {{0.5f, 0.5f, 1}, {1.5f, 0.5f, 2}, {2.5f, 2.0f, 3}, {1.0f, -4.0f, 3}, {3.5f, 0.0f, 4}};
    for (const auto& s : steps) {
        EXPECT_FLOAT_EQ(g.ValueAt(s.x, &cursor), s.value) << s.x;
        EXPECT_EQ(cursor, s.cursor) << s.x;
    }
}

// ZQI_VGraph_Const returns 1 whatever the position and leaves the cursor alone. The default
// straight line runs from (0,1) to (1,0). MaxValue never goes below 0, and NodeAt fails past the
// last index.
TEST(ValueGraph, ConstantStraightLineAndMaxValue)
{
    ZQI_VGraph_Const k;
    uint32_t cursor = 5;
    EXPECT_EQ(k.ValueAt(-3.0f, &cursor), 1.0f);
    EXPECT_EQ(cursor, 5u);
    EXPECT_EQ(k.MaxValue(), 1.0f);
    ZQI_VGraph_StraightLine s;
    for (auto [x, y] : {std::pair{0.0f, 1.0f}, {0.5f, 0.5f}, {1.0f, 0.0f}}) {
        uint32_t c = 1;
        EXPECT_FLOAT_EQ(s.ValueAt(x, &c), y) << x;
    }
    ZQI_VGraph_Line neg;
    neg.SetNodes({{0, -1}, {1, -3}});
    EXPECT_EQ(neg.MaxValue(), 0.0f);
    EXPECT_EQ(ZQI_VGraph_Line().MaxValue(), 0.0f);
    float x = 0, y = 0;
    EXPECT_TRUE(neg.NodeAt(1, &x, &y));
    EXPECT_EQ(y, -3.0f);
    EXPECT_FALSE(neg.NodeAt(2, &x, &y));
}

// Each form must be read to the last byte, report its class name, hold the stored nodes if it
// derives from the line, and save back exactly the bytes it was read from.
TEST(ValueGraph, StoredFormsReadFromHandWrittenBytes)
{
    struct Case {
        const char* what;
        Bytes bytes;
        const char* type;
        std::vector<GraphNode> nodes;
    } cases[] = {
        {"const", Cat({Header("ZQI_VGraph_Const"), Header("ZQI_VGraph")}), "ZQI_VGraph_Const", {}},
        {"line", Cat({Header("ZQI_VGraph_Line"), Le32(2), F32(0), F32(0.5f), F32(1), F32(2), Header("ZQI_VGraph")}), "ZQI_VGraph_Line", {{0, 0.5f}, {1, 2}}},
        // The stored nodes replace the straight line's default nodes; no line level.
        {"straight", Cat({Header("ZQI_VGraph_StraightLine"), Le32(1), F32(3), F32(4), Header("ZQI_VGraph")}), "ZQI_VGraph_StraightLine", {{3, 4}}},
        {"gradient", Cat({Header("ZQI_VGraph_GradientLine"), F32(9), F32(8), F32(7), F32(6), Header("ZQI_VGraph_Line"), Le32(0), Header("ZQI_VGraph")}),
         "ZQI_VGraph_GradientLine", {}},
        {"bezier", Cat({Header("ZQI_VGraph_QBezier"), F32(1), F32(2), F32(3), F32(4), F32(5), F32(6), Header("ZQI_VGraph_Line"), Le32(1), F32(0), F32(1), Header("ZQI_VGraph")}),
         "ZQI_VGraph_QBezier", {{0, 1}}},
    };
    for (const auto& c : cases) {
        size_t left = 99;
        auto g = ReadGraph(c.bytes, &left);
        ASSERT_TRUE(g) << c.what;
        EXPECT_EQ(left, 0u) << c.what;
        EXPECT_STREQ(g->TypeNameA(), c.type);
        if (auto* line = dynamic_cast<ZQI_VGraph_Line*>(g.get())) {
            EXPECT_EQ(line->Nodes(), c.nodes) << c.what;
        }
        // Saving writes the same bytes back.
        EXPECT_EQ(SaveToBytes(*g), c.bytes) << c.what;
    }
    // The gradient case is read again to check that its first and last own floats land in a and d.
    auto gl = ReadGraph(cases[3].bytes);
    auto* grad = dynamic_cast<ZQI_VGraph_GradientLine*>(gl.get());
    ASSERT_TRUE(grad);
    EXPECT_EQ(grad->a, 9.0f);
    EXPECT_EQ(grad->d, 6.0f);
}

// These fail in three ways: a node count far beyond the one stored node, a count of 2 with only
// three floats after it, and a class name that differs only in letter case.
TEST(ValueGraph, HostileCountsAndUnknownNamesFailCleanly)
{
    Bytes huge = Cat({Header("ZQI_VGraph_Line"), Le32(0x40000000), F32(0), F32(0)});
    EXPECT_THROW(ReadGraph(huge), DS_Error);
    Bytes shortNodes = Cat({Header("ZQI_VGraph_Line"), Le32(2), F32(0), F32(0), F32(1)});
    EXPECT_THROW(ReadGraph(shortNodes), DS_Error);
    EXPECT_THROW(ReadGraph(Cat({Header("ZQI_VGraph_const"), Header("ZQI_VGraph")})), DS_Error);
}

// The factory matches only exact, registered concrete names. The base class name and a lower-case
// name give null.
TEST(ValueGraph, CreateByNameGivesDefaultsOrNull)
{
    RegisterAllReaders();
    auto s = CreateVGraphByName("ZQI_VGraph_StraightLine");
    ASSERT_TRUE(s);
    EXPECT_EQ(static_cast<ZQI_VGraph_Line*>(s.get())->Nodes(), (std::vector<GraphNode>{{0, 1}, {1, 0}}));
    EXPECT_TRUE(CreateVGraphByName("ZQI_VGraph_Const"));
    EXPECT_FALSE(CreateVGraphByName("ZQI_VGraph"));
    EXPECT_FALSE(CreateVGraphByName("zqi_vgraph_const"));
}

// The default graph is the constant, so it evaluates to 1. A copy shares the same graph object
// rather than cloning it.
TEST(CustomGraph, DefaultIsTheConstantAndCopiesShareTheGraph)
{
    std::vector<std::string> log;
    RecordingControl c("c", &log);
    ZQI_CustomGraph g;
    ASSERT_TRUE(g.value);
    EXPECT_STREQ(g.value->TypeNameA(), "ZQI_VGraph_Const");
    EXPECT_EQ(g.Evaluate(0.3f), 1.0f);
    {
        ZQI_CustomGraph copy(g);
        EXPECT_EQ(copy.value.Get(), g.value.Get());
        EXPECT_EQ(copy.ControlCount(), 1u);
    }
    g.AddControl(&c);
    auto* line = new ZQI_VGraph_StraightLine(0.0f, 4.0f);
    g.SetGraph(DS_SafePtr<ZQI_VGraph>(line));
    // Setting a new graph notifies the added control exactly once.
    EXPECT_EQ(log.size(), 1u);
    EXPECT_FLOAT_EQ(g.Evaluate(0.25f), 1.0f);
    g.RemoveControl(&c);
}

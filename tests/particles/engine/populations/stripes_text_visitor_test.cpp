// The trace-line, curve, text and exploding-picture populations each reach the visitor
// operation of their own kind (the crawling text its own, not the text's); the trace line none.
#include <memory>
#include <string>

#include <gtest/gtest.h>

#include "particles/engine/populations/curve_populations.h"
#include "particles/engine/populations/exploding_picture.h"
#include "particles/engine/populations/text_populations.h"
#include "particles/engine/populations/trace_line.h"

namespace {

// Overrides one visitor operation for type T so that it stores label in seen and returns true;
// because every recorded operation answers true, Accept's result shows whether any operation was
// reached.
#define RECORD(T, op, label) \
    bool op(T&, void*, void*) override \
    { \
        seen = label; \
        return true; \
    }

// Gives each population kind in the test a distinct label; seen keeps only the last label written,
// so two dispatches from one Accept would show just the second.
struct Recorder : ZQI_PtclSysPhysVisitor {
    RECORD(ZQI_PtclSysPhys_FixedSpots, FixedSpots, "fixed spots")
    RECORD(ZQI_PtclSysPhys_CrawlingText, CrawlingText, "crawling text")
    RECORD(ZQI_PtclSysPhys_Text, Text, "text")
    RECORD(ZQI_PtclSysPhys_ExplodingPic, ExplodingPic, "exploding picture")
    RECORD(ZQI_PtclSysPhys_Lattice, Lattice, "lattice")
    RECORD(ZQI_PtclSysPhys_SourceFig, SourceFig, "source")
    RECORD(ZQI_PtclSysPhys_PntNest, PntNest, "nest")
    RECORD(ZQI_PtclSysPhys_Flow, Flow, "flow")
    RECORD(ZQI_PtclSysPhys_Swarm, Swarm, "swarm")
    RECORD(ZQI_PtclSysPhys_Track, Track, "track")
    RECORD(ZQI_PtclSysPhys_ConstPntGroup, ConstPntGroup, "point group")
    RECORD(ZQI_PtclSysPhys_PerlinCurv, PerlinCurv, "perlin")
    RECORD(ZQI_PtclSysPhys_RandomCurv, RandomCurv, "random")
    RECORD(ZQI_PtclSysPhys_FractalCurv, FractalCurv, "fractal")
    RECORD(ZQI_PtclSysPhys_LineCurv, LineCurv, "line")
    RECORD(ZQI_PtclSysPhys_RootPnt, RootPnt, "root")
    std::string seen;
};

#undef RECORD

TEST(StripesAndTextVisitors, EachPopulationVisitsItsKind)
{
    struct Case {
        std::unique_ptr<ZQI_PtclSys_Physics> population;
        std::string kind;
    };
    // The trace line is paired with an empty kind, so it must reach no recorded operation and
    // Accept must answer false.
    Case cases[] = {
        {std::make_unique<ZQI_PtclSysPhys_LineCurv>(), "line"},
        {std::make_unique<ZQI_PtclSysPhys_FractalCurv>(), "fractal"},
        {std::make_unique<ZQI_PtclSysPhys_RandomCurv>(), "random"},
        {std::make_unique<ZQI_PtclSysPhys_PerlinCurv>(), "perlin"},
        {std::make_unique<ZQI_PtclSysPhys_Text>(), "text"},
        {std::make_unique<ZQI_PtclSysPhys_CrawlingText>(), "crawling text"},
        {std::make_unique<ZQI_PtclSysPhys_ExplodingPic>(), "exploding picture"},
        {std::make_unique<ZQI_PtclSysPhys_TraceLine>(), ""},
    };
    for (Case& c : cases) {
        // A fresh recorder per case keeps a label from an earlier population from carrying over
        // into the next check.
        Recorder recorder;
        // Seven cases expect true and the trace line expects false; streaming c.kind names the
        // failing case in the message.
        EXPECT_EQ(c.population->Accept(recorder, nullptr, nullptr), !c.kind.empty()) << c.kind;
        EXPECT_EQ(recorder.seen, c.kind);
    }
}

}  // namespace

// The device's book of draw states: a loaded record's draws are handed out for rehearsal once
// each; draws met in this run are kept for the next but never handed out; a full scope takes
// no more.
#include <gtest/gtest.h>

#include <set>

#include "platform/d3d9/draw_state_book.h"
#include "platform/d3d9/fixed_function.h"

namespace {

using d3d9gl::DrawStateBook;
using d3d9gl::RecordedDraw;

RecordedDraw Draw(std::uint32_t n)
{
    RecordedDraw draw;
    draw.fixedFunctionKey = d3d9gl::FixedFunctionKey().Bytes();
    draw.renderStates.emplace_back(std::uint16_t(D3DRS_SRCBLEND), n);
    return draw;
}

RecordedDraw RecipeDraw(std::uint32_t n)
{
    RecordedDraw draw = Draw(n);
    draw.fixedFunction = false;
    return draw;
}

// Everything scope hands out, in order.
std::vector<DWORD> HandedOut(DrawStateBook& book, std::uint32_t scope)
{
    std::vector<DWORD> out;
    while (const RecordedDraw* draw = book.NextToRehearse(scope)) out.push_back(draw->renderStates[0].second);
    return out;
}

TEST(DrawStateBook, LoadedDrawsAreHandedOutOnceAndThoseOfThisRunNever)
{
    DrawStateBook book;
    d3d9gl::DrawStateRecord record;
    record.scopes.push_back({2, {Draw(1), Draw(2), Draw(3)}});
    book.Load(record);
    EXPECT_FALSE(book.Changed());
    // Draw 2 happens in this run before its rehearsal; draw 4 is new.
    book.Add(2, Draw(2), nullptr);
    EXPECT_FALSE(book.Changed());
    book.Add(2, Draw(4), nullptr);
    EXPECT_TRUE(book.Changed());
    EXPECT_TRUE(book.Pending(2));
    EXPECT_EQ(HandedOut(book, 2), (std::vector<DWORD>{1, 3}));
    EXPECT_FALSE(book.Pending(2));
    EXPECT_TRUE(HandedOut(book, 5).empty());
    EXPECT_EQ(book.Record().scopes[0].draws.size(), 4u);
}

TEST(DrawStateBook, RecipesAreKeptOnceAndDrawsNameTheirs)
{
    DrawStateBook book;
    const d3d9gl::ProgramRecipe a{false, "vertex a", "fragment a", {{"s0", 0}}, "FxGlobals", 1};
    d3d9gl::ProgramRecipe b = a;
    b.samplerUnits[0].second = 1;
    book.Add(1, RecipeDraw(1), &a);
    book.Add(0, RecipeDraw(2), &b);
    book.Add(0, RecipeDraw(3), &a);
    // A draw of the framework whose recipe is unknown cannot be rehearsed: it is not kept.
    book.Add(0, RecipeDraw(4), nullptr);
    const d3d9gl::DrawStateRecord& record = book.Record();
    ASSERT_EQ(record.recipes.size(), 2u);
    ASSERT_EQ(record.scopes.size(), 2u);
    EXPECT_EQ(record.scopes[0].scope, 0u);  // scopes stay in order
    ASSERT_EQ(record.scopes[0].draws.size(), 2u);
    EXPECT_EQ(record.recipes[record.scopes[0].draws[0].recipe], b);
    EXPECT_EQ(record.recipes[record.scopes[0].draws[1].recipe], a);
    EXPECT_EQ(record.recipes[record.scopes[1].draws[0].recipe], a);
}

TEST(DrawStateBook, AScopeHoldsABoundedNumberOfDraws)
{
    DrawStateBook book;
    for (std::uint32_t n = 0; n < DrawStateBook::kMaxDrawsPerScope + 10; ++n) book.Add(0, Draw(n), nullptr);
    EXPECT_EQ(book.Record().scopes[0].draws.size(), DrawStateBook::kMaxDrawsPerScope);
    // A record holding more (from another build) is cut to the same bound.
    d3d9gl::DrawStateRecord big;
    big.scopes.push_back({0, {}});
    for (std::uint32_t n = 0; n < DrawStateBook::kMaxDrawsPerScope + 10; ++n) big.scopes[0].draws.push_back(Draw(n));
    book.Load(big);
    EXPECT_EQ(HandedOut(book, 0).size(), DrawStateBook::kMaxDrawsPerScope);
}

TEST(FixedFunctionKeyBytes, ReadBackOnlyWhatAKeyWrites)
{
    d3d9gl::FixedFunctionKey lit;
    lit.normal = true;
    lit.lighting = true;
    lit.lightCount = 1;
    lit.stageCount = 2;
    lit.stages[0].colorOp = 4;
    lit.stages[1].hasTexture = 1;
    lit.alphaTest = true;
    lit.alphaFunc = 5;
    for (const d3d9gl::FixedFunctionKey& key : {d3d9gl::FixedFunctionKey(), lit}) {
        d3d9gl::FixedFunctionKey read;
        ASSERT_TRUE(d3d9gl::FixedFunctionKey::FromBytes(key.Bytes(), read));
        EXPECT_EQ(read.Bytes(), key.Bytes());
    }
    const std::string bytes = lit.Bytes();
    std::string badFlag = bytes, nineStages = bytes;
    badFlag[0] = 2;
    nineStages[5 + 8 + 5 + 4] = 9;  // the stage count
    for (const std::string& wrong : {bytes.substr(0, bytes.size() - 1), bytes + '\0', badFlag, nineStages, std::string()}) {
        d3d9gl::FixedFunctionKey read;
        EXPECT_FALSE(d3d9gl::FixedFunctionKey::FromBytes(wrong, read));
    }
}

} // namespace

// The falling-code simulation without a device: spawn periods, grid and cell sizes, glyph
// rows, a scrolling trail that fades from its top, and the cursor's walk.
#include <gtest/gtest.h>

#include <string>

#include "background/lights/matrix_code_grid.h"
#include "platform/win32/crt_rand.h"

namespace {

// Each band is checked at both its ends, so a moved boundary shows up: 9 and 10 sit on either side
// of the step from 85 to 60, and every density from 90 to 100 gives 1.
TEST(MatrixCodeGrid, DensitySelectsTheSpawnPeriod)
{
    struct Case {
        int density, period;
    };
    for (const Case& c : {Case{1, 85}, Case{9, 85}, Case{10, 60}, Case{14, 60}, Case{15, 45}, Case{19, 45},
                          Case{20, 25}, Case{24, 25}, Case{25, 20}, Case{29, 20}, Case{30, 15}, Case{34, 15},
                          Case{35, 10}, Case{44, 10}, Case{45, 8}, Case{49, 8}, Case{50, 7}, Case{54, 7}, Case{55, 5},
                          Case{64, 5}, Case{65, 3}, Case{79, 3}, Case{80, 2}, Case{89, 2}, Case{90, 1}, Case{100, 1}}) {
        SCOPED_TRACE(c.density);
        EXPECT_EQ(MatrixCodeGrid::SpawnPeriod(c.density), c.period);
    }
}

TEST(MatrixCodeGrid, DensityHundredSpawnsEveryIdleColumnEachFrame)
{
    MatrixCodeSettings s;
    s.density = 100;
    s.headMode = 1;
    MatrixCodeGrid grid(s, 160, 160);
    // Seeding the C runtime generator makes the spawn draws repeat from run to run, so the bounds
    // below hold for this seed.
    crt::srand(7);
    grid.Spawn();
    int running = 0;
    for (const MatrixCodeColumn& c : grid.columns) {
        EXPECT_GE(c.head, 0) << "head mode 1 starts in the upper half";
        EXPECT_LT(c.head, int(grid.rows / 2));
        if (c.remaining > 0) ++running;
    }
    EXPECT_GT(running, 0) << "one run in four writes glyphs";
    EXPECT_LT(running, int(grid.cols));
}

TEST(MatrixCodeGrid, CanvasAndCellSizeGiveTheGrid)
{
    struct Case {
        int cell;
        std::int64_t w, h;
        int effective;
        std::uint32_t cols, rows;
    };
    // The grid has one more cell than fits whole: 1600 / 16 = 100 gives 101 columns, and 900 / 16
    // = 56 gives 57 rows. A negative side counts as zero, and a cell size of 0 becomes 1.
    for (const Case& c : {Case{16, 1600, 900, 16, 101, 57}, Case{16, 1920, 1080, 16, 121, 68}, Case{0, 3, 2, 1, 4, 3},
                          Case{16, 0, 0, 16, 1, 1}, Case{16, -5, 20, 16, 1, 2},
                          // 512 x 512 cells is the most a grid holds; one more column enlarges the cell.
                          Case{1, 511, 511, 1, 512, 512}, Case{1, 512, 511, 2, 257, 256},
                          Case{1, 1024, 600, 2, 513, 301}, Case{1, 2147483647, 2147483647, 4194304, 512, 512}}) {
        SCOPED_TRACE(c.w);
        MatrixCodeSettings s;
        s.cellSize = c.cell;
        // The cell size is checked on its own, even where building the grid is skipped.
        EXPECT_EQ(MatrixCodeCellSize(c.cell, c.w, c.h), c.effective);
        // The 64-bit product keeps cols times rows from wrapping, so a case whose grid would pass
        // kMatrixCodeMaxCells is only checked for its cell size.
        if (std::uint64_t(c.cols) * c.rows > kMatrixCodeMaxCells) continue;
        const MatrixCodeGrid grid(s, c.w, c.h);
        EXPECT_EQ(grid.cellSize, c.effective);
        EXPECT_EQ(grid.cols, c.cols);
        EXPECT_EQ(grid.rows, c.rows);
        EXPECT_EQ(grid.cells.size(), std::size_t(c.cols) * c.rows);
        EXPECT_EQ(grid.columns.size(), c.cols);
    }
}

TEST(MatrixCodeGrid, GlyphRowsComeFromTheTextureShape)
{
    struct Case {
        std::uint32_t w, h;
        int rows;
    };
    // The row count is height / width + 2, capped at 255. For example, 320 / 32 = 10 gives 12, and
    // 252 + 2 = 254, while 253 already reaches the cap. A zero width gives 1.
    for (const Case& c : {Case{32, 320, 12}, Case{32, 960, 32}, Case{64, 64, 3}, Case{100, 10, 2}, Case{1, 1000, 255},
                          Case{1, 253, 255}, Case{1, 252, 254}, Case{0, 100, 1}, Case{0, 0, 1}}) {
        SCOPED_TRACE(testing::Message() << c.w << " x " << c.h);
        EXPECT_EQ(MatrixCodeGlyphRows(c.w, c.h), c.rows);
    }
}

// One frame of column 0 written at a scrolling head: what the cursor draws, row by row
// ('.' nothing, 'P' plain, 'F' fading, 'H' highlighted).
std::string Frame(MatrixCodeGrid& grid, MatrixCodeCursor& cursor, std::uint32_t glyph)
{
    // Reset rewinds the cursor before each frame; without it the cursor would stay past the last
    // glyph and draw nothing.
    cursor.Reset();
    grid.WriteColumnHead(glyph, 0, -1);
    std::string rows(grid.rows, '.');
    MatrixGlyphQuad quad;
    quad.halfWidth = quad.halfHeight = 8.0f;
    while (cursor.NextGlyphQuad(quad)) {
        EXPECT_EQ(quad.col, 0u);
        // Centres at row * 16 + 8 hold the test to 16-pixel cells, matching the quad's half size
        // of 8.
        EXPECT_EQ(quad.centreY, float(quad.row) * 16.0f + 8.0f);
        // The kind indexes "FPH", so kinds 0, 1 and 2 read as fading, plain and highlighted.
        rows[quad.row] = "FPH"[quad.kind];
    }
    // A mask with zero alpha is what NextGlyphQuad leaves in the quad once it runs out of glyphs.
    EXPECT_EQ(quad.mask, 0x00FFFFFFu) << "the slots after the last glyph draw nothing";
    return rows;
}

TEST(MatrixCodeGrid, AStoppedScrollingRunFadesFromItsTop)
{
    MatrixCodeSettings s;
    s.mutatorCount = 0;
    MatrixCodeGrid grid(s, 16, 64);  // 2 x 5 cells
    MatrixCodeCursor cursor(grid);
    const std::uint32_t written[] = {7, 8, 9, 0, 0, 0, 0, 0, 0};
    // Glyphs 7, 8 and 9 build a run three rows long. From frame 3 on, writing glyph 0 lets the run
    // slide down, its top row turning fading from frame 4, until all five rows are empty at frame
    // 8.
    const char* expected[] = {"P....", "PP...", "PPP..", ".PPP.", ".FPPP", "..FPP", "...FP", "....F", "....."};
    for (int frame = 0; frame < 9; ++frame) {
        SCOPED_TRACE(frame);
        EXPECT_EQ(Frame(grid, cursor, written[frame]), expected[frame]);
    }
}

TEST(MatrixCodeGrid, HeadRunsHighlightTheirGlyphForOneOrTwoVisits)
{
    MatrixCodeSettings s;
    s.mutatorCount = 0;
    s.glyphRows = 4;
    MatrixCodeGrid grid(s, 32, 64);
    MatrixCodeCursor cursor(grid);
    crt::srand(3);
    // This writes glyph 3 into cell (1, 2). With 4 glyph rows its texture band runs from (3 - 1) /
    // 4 = 0.5 to 3 / 4 = 0.75.
    grid.WriteColumnHead(3, 1, 2);
    const int counter = MatrixCodeGrid::Counter(grid.Cell(1, 2));
    ASSERT_TRUE(counter == 1 || counter == 2) << counter;
    // The loop runs counter + 1 frames: the glyph is highlighted for the first counter frames and
    // plain on the last one.
    for (int frame = 0; frame <= counter; ++frame) {
        cursor.Reset();
        MatrixGlyphQuad quad;
        ASSERT_TRUE(cursor.NextGlyphQuad(quad));
        EXPECT_EQ(quad.kind, frame < counter ? MatrixGlyphQuad::kHighlighted : MatrixGlyphQuad::kPlain) << frame;
        EXPECT_FLOAT_EQ(quad.t0, 0.5f);
        EXPECT_FLOAT_EQ(quad.t1, 0.75f);
        EXPECT_FALSE(cursor.NextGlyphQuad(quad));
        EXPECT_FALSE(cursor.NextGlyphQuad(quad)) << "once past the end, the frame stays there";
        EXPECT_EQ(cursor.count, 1u);
    }
}

TEST(MatrixCodeGrid, MutatorsChangeGlyphsAndMayEmptyTheirCell)
{
    MatrixCodeSettings s;
    s.mutatorCount = 1;
    s.glyphRows = 2;
    // A 0 x 0 canvas still gives a 1 x 1 grid, so the cursor visits just this cell.
    MatrixCodeGrid grid(s, 0, 0);  // one cell
    MatrixCodeCursor cursor(grid);
    grid.Cell(0, 0) = 1u | MatrixCodeGrid::kDirty | MatrixCodeGrid::kMutator;
    bool emptied = false;
    crt::srand(11);
    for (int frame = 0; frame < 40 && !emptied; ++frame) {
        cursor.Reset();
        MatrixGlyphQuad quad;
        if (cursor.NextGlyphQuad(quad)) {
            EXPECT_EQ(quad.kind, MatrixGlyphQuad::kHighlighted);
        }
        emptied = MatrixCodeGrid::Glyph(grid.Cell(0, 0)) == 0;
        // With 2 glyph rows a mutation can only pick glyph 0 or 1.
        EXPECT_LE(MatrixCodeGrid::Glyph(grid.Cell(0, 0)), 1u) << "mutations stay below the row count";
    }
    EXPECT_TRUE(emptied) << "a mutation to glyph 0 empties the cell";
    cursor.Reset();
    MatrixGlyphQuad quad;
    // Once its glyph is 0 the cell draws no quad, although its flags were set.
    EXPECT_FALSE(cursor.NextGlyphQuad(quad));
}

TEST(MatrixCodeGrid, OneColumnOrOneRowGridsSpawnWithoutDividingByZero)
{
    for (const auto& [w, h] : {std::pair{0, 400}, std::pair{400, 0}, std::pair{0, 0}}) {
        SCOPED_TRACE(w);
        MatrixCodeSettings s;
        s.density = 100;
        s.flicker = 1;
        s.headMode = 1;
        // A mutator count far above the number of cells must not overrun a one-column or one-row
        // grid.
        s.mutatorCount = 4000000000u;
        MatrixCodeGrid grid(s, w, h);
        grid.ScatterMutators();
        for (int frame = 0; frame < 50; ++frame) {
            grid.WriteColumns(0, grid.cells.size());
            grid.Spawn();
        }
        for (const MatrixCodeColumn& c : grid.columns) EXPECT_LE(c.head, int(grid.rows));
    }
}

TEST(MatrixCodeGrid, ColumnsWriteBlanksWhileTheQuadSlotsAreFull)
{
    MatrixCodeSettings s;
    s.mutatorCount = 0;
    s.glyphRows = 8;
    MatrixCodeGrid grid(s, 64, 64);
    for (MatrixCodeColumn& c : grid.columns) c = MatrixCodeColumn{100, 0, -1};
    crt::srand(5);
    // With the first argument equal to the second, the quad slots count as full, so row 0 of every
    // column gets glyph 0.
    grid.WriteColumns(grid.cells.size(), grid.cells.size());
    for (std::uint32_t c = 0; c < grid.cols; ++c) EXPECT_EQ(MatrixCodeGrid::Glyph(grid.Cell(c, 0)), 0u);
    for (MatrixCodeColumn& c : grid.columns) c.delay = 0;
    // One slot short of full, each column writes a real glyph, from 1 up to the 8 glyph rows.
    grid.WriteColumns(grid.cells.size() - 1, grid.cells.size());
    for (std::uint32_t c = 0; c < grid.cols; ++c) {
        const std::uint32_t g = MatrixCodeGrid::Glyph(grid.Cell(c, 0));
        EXPECT_GE(g, 1u);
        EXPECT_LE(g, 8u);
    }
}

}  // namespace

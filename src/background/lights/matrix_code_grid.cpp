/*
 * Runs the falling-code simulation over a flat vector of packed 32-bit cell words. The sizing
 * functions fix the cell edge and the column and row counts. Each frame, WriteColumns advances the
 * columns and Spawn seeds new runs, flicker and mutators. MatrixCodeCursor then walks the cells in
 * row-major order, ageing each one and yielding a quad for each non-empty cell. The cursor's
 * visible count from the previous frame feeds back into WriteColumns, which writes blanks while
 * every quad slot was in use. All chance goes through R, a remainder of crt::rand().
 */
#include "background/lights/matrix_code_grid.h"

#include <algorithm>

#include "platform/win32/crt_rand.h"

namespace {

// A fresh draw's remainder by n (n > 0).
std::uint32_t R(std::uint32_t n) { return std::uint32_t(crt::rand()) % n; }

std::uint64_t CellsFor(int cellSize, std::int64_t width, std::int64_t height)
{
    // Rows use the same formula as columns, with the height in place of the width.
    return std::uint64_t(MatrixCodeCols(cellSize, width)) * MatrixCodeCols(cellSize, height);
}

}  // namespace

std::uint32_t MatrixCodeCols(int cellSize, std::int64_t width)
{
    const std::int64_t w = std::max<std::int64_t>(width, 0);
    // Integer division plus one covers a partial cell at the far edge; e.g. width 1000 at edge 16
    // gives 62 + 1 = 63 columns, and width 0 still gives one.
    return std::uint32_t(w / std::max(cellSize, 1) + 1);
}

int MatrixCodeCellSize(int requested, std::int64_t width, std::int64_t height)
{
    const int size = std::max(requested, 1);
    // Grids within the limit keep the requested edge unchanged.
    if (CellsFor(size, width, height) <= kMatrixCodeMaxCells) return size;
    // The cell count falls as the edge grows; an edge of 2^30 leaves at most 3 x 3 cells
    // of any canvas.
    int low = size, high = size;
    // Doubles the edge until the grid fits, stopping at 2^30 so the int cannot overflow; low
    // always holds an edge known to be too small.
    while (high < (1 << 30) && CellsFor(high, width, height) > kMatrixCodeMaxCells) {
        low = high;
        high = high > (1 << 29) ? (1 << 30) : high * 2;
    }
    // Binary search between the too-small low and the fitting high leaves high as the smallest
    // edge whose grid fits.
    while (high - low > 1) {
        const int mid = low + (high - low) / 2;
        (CellsFor(mid, width, height) > kMatrixCodeMaxCells ? low : high) = mid;
    }
    return high;
}

int MatrixCodeGlyphRows(std::uint32_t width, std::uint32_t height)
{
    // A zero-width texture would divide by zero, so it gets one glyph row.
    if (width == 0) return 1;
    // Capping the quotient at 253 keeps the result at most 255; e.g. a 16 x 512 texture gives 32 +
    // 2 = 34 rows.
    return int(std::min<std::uint32_t>(height / width, 253) + 2);
}

// With headMode 0, startRow is false and every head scrolls. With 1, randomHead is false and heads
// start in the upper half. Any other value lets Spawn choose per run. The edge is recomputed from
// the same inputs RebuildBatches uses, so the cells and the quad slots agree.
MatrixCodeGrid::MatrixCodeGrid(const MatrixCodeSettings& settings, std::int64_t canvasWidth,
                               std::int64_t canvasHeight)
    : cellSize(MatrixCodeCellSize(settings.cellSize, canvasWidth, canvasHeight)),
      cols(MatrixCodeCols(cellSize, canvasWidth)), rows(MatrixCodeCols(cellSize, canvasHeight)),
      cells(std::size_t(cols) * rows, 0u), columns(cols), density(settings.density),
      mutatorCount(settings.mutatorCount), flicker(settings.flicker != 0),
      glyphRows(std::clamp(settings.glyphRows, 1, 255)), randomHead(settings.headMode != 1),
      startRow(settings.headMode != 0)
{
}

void MatrixCodeGrid::ScatterMutators()
{
    for (std::uint32_t& cell : cells) cell &= ~kMutator;
    // A mutatorCount of 0 or 1 makes no picks. The cap at the cell count bounds the loop even for
    // huge counts. Picks may hit the same cell twice.
    const std::uint64_t picks = std::min<std::uint64_t>(mutatorCount > 0 ? mutatorCount - 1 : 0, cells.size());
    for (std::uint64_t n = picks; n > 0; --n) {
        const std::uint32_t c = R(cols);
        const std::uint32_t r = R(rows);
        Cell(c, r) |= kMutator;
    }
}

int MatrixCodeGrid::SpawnPeriod(int d)
{
    struct Step {
        int below, period;
    };
    static constexpr Step kSteps[] = {{10, 85}, {15, 60}, {20, 45}, {25, 25}, {30, 20}, {35, 15}, {45, 10},
                                      {50, 8},  {55, 7},  {65, 5},  {80, 3},  {90, 2}};
    // The first step whose bound exceeds d gives the period; e.g. density 20 is not below 20 but
    // is below 25, so it gets period 25. Densities of 90 and above get 1, a new run every frame.
    for (const Step& s : kSteps)
        if (d < s.below) return s.period;
    return 1;
}

void MatrixCodeGrid::WriteColumnHead(std::uint32_t glyph, std::uint32_t c, int head)
{
    // Out-of-range columns, and heads at or past the last row, write nothing.
    if (c >= cols || (head >= 0 && std::uint32_t(head) >= rows)) return;
    std::uint32_t* target;
    if (head < 0) {
        // Scrolling copies each cell's glyph and counter from the cell above, bottom up so no
        // source is overwritten before it is read; the flags stay with the cell. With trailFade, a
        // glyph under an empty cell starts fading at counter -1 instead of being blanked at once.
        for (std::uint32_t r = rows - 1; r >= 1; --r) {
            std::uint32_t& dst = Cell(c, r);
            const std::uint32_t src = Cell(c, r - 1);
            if (trailFade && Glyph(dst) != 0 && Glyph(src) == 0)
                SetCounter(dst, -1);
            else
                dst = (dst & ~(kGlyphMask | kCounterMask)) | (src & (kGlyphMask | kCounterMask));
            dst |= kDirty;
        }
        target = &Cell(c, 0);
    } else {
        target = &Cell(c, std::uint32_t(head));
    }
    *target = (*target & ~kGlyphMask) | (glyph & kGlyphMask) | kDirty;
    // A scrolled head starts plain (counter 0); a fixed head is highlighted for 1 or 2 frames.
    if (glyph != 0) SetCounter(*target, head < 0 ? 0 : int(R(2)) + 1);
}

void MatrixCodeGrid::Spawn()
{
    // A grid of one column has no flicker divisor: no flicker.
    const std::uint32_t flickerRange = (cols / 2) * std::uint32_t(flickerDivisor);
    if (flicker && flickerRange > 0) {
        // E.g. 80 columns with divisor 10 give a range of 400, so n runs from -1 to 38; -1 or 0
        // flickers nothing.
        const int n = int(R(flickerRange) / 10) - 1;
        for (int i = 0; i < n; ++i) {
            const std::uint32_t c = R(cols);
            const std::uint32_t r = R(rows);
            std::uint32_t& cell = Cell(c, r);
            // Only plain glyphs flicker, highlighted again for a counter of 0..19 frames.
            if (Glyph(cell) != 0 && Counter(cell) == 0) {
                SetCounter(cell, int(R(20)));
                cell |= kDirty;
            }
        }
    }
    const std::uint32_t period = std::uint32_t(SpawnPeriod(density));
    for (MatrixCodeColumn& column : columns) {
        // A running column is skipped unless respawnWhileRunning is set.
        if (column.remaining > 0 && !respawnWhileRunning) continue;
        if (R(period) != 0) continue;
        // A run is 3..rows+2 glyphs long. The delay is the sum of two draws of 0..4, giving 0..8
        // frames weighted towards the middle.
        column.remaining = int(R(rows)) + 3;
        column.delay = int(R(5));
        column.delay += int(R(5));
        if (R(4) != 0) column.remaining = 0;  // three runs in four are blank
        // When randomHead and startRow are both set (headMode other than 0 and 1), a coin flip
        // picks the head style; otherwise startRow alone decides.
        const bool fromRow = randomHead && startRow ? (crt::rand() & 1) != 0 : startRow;
        // A grid of one row has no upper half: its heads start at row 0.
        column.head = fromRow ? (rows / 2 > 0 ? int(R(rows / 2)) : 0) : -1;
    }
    // About one frame in 500 scatters the mutators again.
    if (R(500) == 0) ScatterMutators();
}

void MatrixCodeGrid::WriteColumns(std::uint64_t previousCount, std::uint64_t capacity)
{
    for (std::uint32_t c = 0; c < cols; ++c) {
        MatrixCodeColumn& column = columns[c];
        if (column.delay != 0) {
            --column.delay;
        } else {
            const bool writes = column.remaining > 0;
            // A writing column emits glyph 1..glyphRows only while the previous frame's visible
            // count was below capacity. Otherwise it writes a blank but still uses up its run.
            const std::uint32_t glyph = writes && previousCount < capacity ? R(std::uint32_t(glyphRows)) + 1 : 0;
            WriteColumnHead(glyph, c, column.head);
            if (writes) --column.remaining;
            // A head past the last row writes nothing until the column is spawned again.
            if (column.head >= 0 && std::uint32_t(column.head) < rows) ++column.head;
        }
        // Apart from writing, each column has a one-in-ten chance per frame of a fresh 0..8 frame
        // delay, so columns stall at random.
        if (R(10) == 0) {
            column.delay = int(R(5));
            column.delay += int(R(5));
        }
    }
}

void MatrixCodeCursor::Reset()
{
    // The finished frame's count becomes previousCount before counting restarts.
    previousCount = count;
    col = row = 0;
    count = 0;
}

void MatrixCodeCursor::Age(std::uint32_t& cell)
{
    // Only dirty cells age. A cell stays dirty while its counter is non-zero, so it is revisited
    // every frame until the counter reaches 0.
    if (!(cell & MatrixCodeGrid::kDirty)) return;
    cell &= ~MatrixCodeGrid::kDirty;
    const int counter = MatrixCodeGrid::Counter(cell);
    if (counter > 0) {
        MatrixCodeGrid::SetCounter(cell, counter - 1);
        cell |= MatrixCodeGrid::kDirty;
    } else if (counter < 0) {
        MatrixCodeGrid::SetCounter(cell, counter + 1);
        // A fading counter that reaches 0 empties the cell; e.g. -1 becomes 0 and the glyph is
        // cleared.
        if (counter + 1 == 0) cell &= ~MatrixCodeGrid::kGlyphMask;
        cell |= MatrixCodeGrid::kDirty;
    }
    // A visible glyph on a mutator cell gets a new random glyph number and stays dirty for the
    // next frame.
    if (MatrixCodeGrid::Glyph(cell) != 0 && (cell & MatrixCodeGrid::kMutator)) {
        cell = (cell & ~MatrixCodeGrid::kGlyphMask) | R(std::uint32_t(grid_->glyphRows));
        cell |= MatrixCodeGrid::kDirty;
    }
}

bool MatrixCodeCursor::NextGlyphQuad(MatrixGlyphQuad& quad)
{
    quad.col = quad.row = 0;
    MatrixCodeGrid& g = *grid_;
    while (row < g.rows) {
        std::uint32_t& cell = g.Cell(col, row);
        bool filled = false;
        if (const std::uint32_t glyph = MatrixCodeGrid::Glyph(cell); glyph != 0) {
            ++count;
            const float G = float(g.glyphRows);
            // Centres sit half a cell into each cell; e.g. col 3 with halfWidth 8 gives 3 * 16 + 8
            // = 56.
            quad.centreX = float(col) * 2.0f * quad.halfWidth + quad.halfWidth;
            quad.centreY = float(row) * 2.0f * quad.halfHeight + quad.halfHeight;
            quad.z = 0.0f;
            quad.s0 = 0.0f;
            quad.s1 = 1.0f;
            // The glyph's texture row as a band of v; e.g. glyph 2 of 34 rows spans 1/34 to 2/34.
            quad.t0 = float(glyph - 1) / G;
            quad.t1 = float(glyph) / G;
            quad.mask = 0xFFFFFFFFu;
            const int counter = MatrixCodeGrid::Counter(cell);
            // Positive counters and mutators draw highlighted, a zero counter draws plain, and a
            // negative one draws fading.
            quad.kind = counter > 0 || (cell & MatrixCodeGrid::kMutator) ? MatrixGlyphQuad::kHighlighted
                        : counter == 0                                    ? MatrixGlyphQuad::kPlain
                                                                          : MatrixGlyphQuad::kFading;
            quad.col = col;
            quad.row = row;
            filled = true;
        }
        // Every passed cell ages, drawn or not. The cursor moves on before returning, so the next
        // call resumes at the following cell.
        Age(cell);
        if (++col >= g.cols) {
            col = 0;
            ++row;
        }
        if (filled) return true;
    }
    // With the alpha byte cleared, GlyphColour gives zero alpha, so slots past the visible cells
    // are written transparent.
    quad.mask &= 0x00FFFFFFu;
    return false;
}

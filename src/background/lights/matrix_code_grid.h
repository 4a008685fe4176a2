#pragma once
// The simulation behind the falling-code light: a grid of glyph cells over the canvas, one
// record per column writing glyphs or blanks at a moving head, new runs spawned by a density
// table, flickering and mutating cells, and the cursor that walks the grid once a frame,
// ages every cell and yields one glyph quad per visible cell. All chance comes from the C
// runtime's rand().
#include <cstdint>
#include <vector>

// Copied from the light's parameters when its device objects are made.
struct MatrixCodeSettings {
    int cellSize = 16;
    int density = 20;
    // Picks ScatterMutators makes, plus one (the parameter's full unsigned range).
    std::uint32_t mutatorCount = 10;
    int flicker = 0;
    // 0 scrolling columns, 1 heads in the upper half, other: either at random.
    int headMode = 0;
    // G, the glyph rows of the glyph texture (kept within 1..255).
    int glyphRows = 1;
};

// remaining <= 0 writes blanks; head -1 is a scrolling column writing at row 0.
struct MatrixCodeColumn {
    int remaining = 0;
    int delay = 0;
    int head = 0;
};

struct MatrixGlyphQuad {
    enum Kind { kFading = 0, kPlain = 1, kHighlighted = 2 };
    float halfWidth = 0.0f, halfHeight = 0.0f;
    float centreX = 0.0f, centreY = 0.0f, z = 0.0f;
    float s0 = 0.0f, s1 = 1.0f, t0 = 0.0f, t1 = 0.0f;
    std::uint32_t mask = 0xFFFFFFFFu;
    int kind = kPlain;
    std::uint32_t col = 0, row = 0;
};

// Cells a grid may hold: beyond this the cell edge grows (see MatrixCodeCellSize).
constexpr std::uint64_t kMatrixCodeMaxCells = std::uint64_t(1) << 18;

// The requested cell edge (0 taken as 1), enlarged until the grid over a canvas of
// width x height has at most kMatrixCodeMaxCells cells, so one huge canvas at a tiny edge
// never asks for millions of quads.
int MatrixCodeCellSize(int requested, std::int64_t width, std::int64_t height);
// canvas / cell + 1 in each direction for the effective cell edge; negative sizes count as 0.
std::uint32_t MatrixCodeCols(int cellSize, std::int64_t width);

// The glyph-row count of a glyph texture: height / width + 2, kept within 1..255 so that
// every glyph number fits the cell's 8 bits; 1 for a missing texture or one of width 0.
int MatrixCodeGlyphRows(std::uint32_t width, std::uint32_t height);

class MatrixCodeGrid {
public:
    // Cell word: glyph in bits 0-7 (0 empty, g draws texture row g - 1), a signed 8-bit counter
    // in bits 8-15 (positive highlighted, negative fading), dirty and mutator flags.
    static constexpr std::uint32_t kGlyphMask = 0xFFu;
    static constexpr std::uint32_t kCounterMask = 0xFF00u;
    static constexpr std::uint32_t kDirty = 1u << 16;
    static constexpr std::uint32_t kMutator = 1u << 17;

    // cols x rows empty cells over the canvas, idle columns.
    MatrixCodeGrid(const MatrixCodeSettings& settings, std::int64_t canvasWidth, std::int64_t canvasHeight);

    // Clears every mutator flag, then sets it on mutator count - 1 random cells (at most one
    // pick per cell: more would only repeat picks for a long time).
    void ScatterMutators();
    // Writes glyph (0 = blank) at head of column c; a negative head shifts the column down first.
    void WriteColumnHead(std::uint32_t glyph, std::uint32_t c, int head);
    // The one-in-N chance per frame of a new run for density d.
    static int SpawnPeriod(int density);
    // Flicker, new runs for idle columns, now and then new mutators.
    void Spawn();
    // Each column waits, writes the next glyph of its run or a blank; the glyphs are blanks
    // while the previous frame's visible cells filled every quad slot.
    void WriteColumns(std::uint64_t previousCount, std::uint64_t capacity);

    std::uint32_t& Cell(std::uint32_t col, std::uint32_t row) { return cells[std::size_t(row) * cols + col]; }
    static std::uint32_t Glyph(std::uint32_t cell) { return cell & kGlyphMask; }
    static int Counter(std::uint32_t cell) { return int(std::int8_t(std::uint8_t((cell >> 8) & 0xFF))); }
    static void SetCounter(std::uint32_t& cell, int counter)
    {
        cell = (cell & ~kCounterMask) | (std::uint32_t(std::uint8_t(counter)) << 8);
    }

    int cellSize = 1;
    std::uint32_t cols = 1, rows = 1;
    std::vector<std::uint32_t> cells;
    std::vector<MatrixCodeColumn> columns;
    int density = 20;
    std::uint64_t mutatorCount = 0;
    bool flicker = false;
    int glyphRows = 1;
    bool randomHead = true;
    bool startRow = false;
    int flickerDivisor = 10;
    bool trailFade = true;
    bool respawnWhileRunning = false;
};

class MatrixCodeCursor {
public:
    explicit MatrixCodeCursor(MatrixCodeGrid& grid) : grid_(&grid) {}

    // Start of a frame: previous count = count, back to the first cell.
    void Reset();
    // Walks on from where it stopped, ageing every cell it passes, and fills quad from the
    // next visible cell. Past the last cell it clears the quad mask's alpha byte and answers
    // false, at once on every later call of the frame.
    bool NextGlyphQuad(MatrixGlyphQuad& quad);

    std::uint32_t col = 0, row = 0;
    std::uint64_t previousCount = 0;
    std::uint64_t count = 0;

private:
    // Counters step towards 0 (a fading cell empties there); mutators change glyph.
    void Age(std::uint32_t& cell);

    MatrixCodeGrid* grid_;
};

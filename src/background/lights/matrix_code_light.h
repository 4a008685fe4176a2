#pragma once
// The falling-code light: columns of glyphs rain over the slide, one textured quad per canvas
// cell, under or over the slide's objects. The picture is drawn as usual, or replaced by a
// transparent clear so that it shows only through the glyphs' brightness.
#include <memory>
#include <vector>

#include "background/lights/matrix_code_grid.h"
#include "framework/params/media_float.h"
#include "framework/params/scaled_params.h"
#include "player/compositor/ds_2d_light.h"
#include "player/render/simple_mesh.h"
#include "player/render/vertex_formats.h"

// Glyph quads of one draw: at most kQuads, the reach of 16-bit indices.
class MatrixGlyphBatch : public DS_IndexedMesh<DX_V::PCT> {
public:
    static constexpr std::uint32_t kQuads = 16383;
    // quads quads at the origin, colour 0, each spanning the whole texture.
    void Build(int quads);
    int quadCount = 0;
};

class DS_MatrixCodeLight : public DS_2D_Light {
public:
    static constexpr std::uint32_t kVersion = 3;
    static constexpr int kLuminanceSize = 256;

    DS_MatrixCodeLight();

    bool Save(DS_IOF_Archive& ar) override;
    // Version 1 keeps the default glyph image, versions before 3 layer order 0.
    bool Read(DS_IOF_Archive& ar, std::uint32_t version);
    // The glyph texture and its row count, the settings, grid, batches and luminance map.
    void InitDeviceObjects() override;
    void SetDefaultRenderStates() override;
    // Glyphs over the objects (layer order 1), then the border bands.
    void DrawBorders(int arg) override;
    // A frame of the rain; the picture, a transparent clear or nothing; glyphs under the objects.
    void DrawBackground(int arg) override;
    // Keeps the time: the camera and the rain move when the background is drawn.
    void UpdateCamera(float time) override;
    // The rain restarts on the new canvas.
    void SetFitMode(int mode) override;
    void DrawScreenTexturedQuad(TexturedQuadNode& quad) override;
    void OnBackgroundLinkChanged() override;
    bool AddCoveredRect(CoveredRectList& rects) override;

    // An empty grid and cursor over the current canvas.
    void RebuildGrid();
    // Quad slots for every cell of the grid, in batches of at most 16383 quads.
    void RebuildBatches();
    // Background mode 1: the picture's brightness on a 256 x 256 grid; mode 0: none.
    void BuildLuminanceMap();
    // Camera, one step of the simulation, and every quad slot written.
    void Step(float t);
    // Every batch with the glyph texture, blended.
    void DrawGlyphs();
    // The colour word of a quad of kind at (col, row).
    D3DCOLOR GlyphColour(const MatrixGlyphQuad& quad) const;

    MediaParamT<unsigned int> cellSize{16u};
    MediaParamT<unsigned int> density{20u};
    MediaParamT<unsigned int> mutatorCount{50u};
    MediaParamT<int> flicker{0};
    MediaParamT<int> backgroundMode{0};
    MediaParamT<int> headMode{2};
    MediaParamT<int> layerOrder{0};
    SmartCOLORREF colour{0u};
    SmartCOLORREF highlightColour{0u};
    // Brightness factor T = 1 - slider / 100.
    UINTSclaleTo<float> transparency;
    DS_ImageFileLink glyphImage{u"vantorix.dll", 40};

    std::uint64_t capacity = 0;
    std::vector<std::unique_ptr<MatrixGlyphBatch>> batches;
    ComPtr<IDirect3DTexture9> glyphTexture;
    MatrixCodeSettings settings;
    std::unique_ptr<MatrixCodeGrid> grid;
    std::unique_ptr<MatrixCodeCursor> cursor;
    // kLuminanceSize x kLuminanceSize, row-major; empty when there is none.
    std::vector<float> luminance;
    float time = 0.0f;
};

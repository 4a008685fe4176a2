/*
 * Drives the falling-code light on top of DS_2D_Light. InitDeviceObjects copies the parameters
 * into settings, then builds the grid, the vertex batches and the luminance map. Each
 * DrawBackground runs Step, which resets the cursor, advances and spawns the grid, and rewrites
 * every quad slot of every batch. DrawGlyphs then draws the batches under the objects, or, when
 * called from DrawBorders, over them. Fit-mode and background-link changes rebuild the grid and
 * the batches, so the slot count keeps matching the cells.
 */
#include "background/lights/matrix_code_light.h"

#include <algorithm>

#include "background/effects/fx_constructor.h"
#include "background/effects/link_frame.h"
#include "background/lights/light_covered_rect.h"
#include "framework/archive/archive.h"
#include "framework/params/param_io.h"
#include "player/render/render_context.h"
#include "player/render/render_device.h"
#include "player/render/render_target_chain.h"
#include "player/render/texture_utils.h"
#include "player/resources/doc_canvas.h"
#include "player/resources/file_link_io.h"

void MatrixGlyphBatch::Build(int quads)
{
    quadCount = 0;
    CreateQuads(quads);
    // quadCount stays 0 when the index buffer is missing, and DrawGlyphs skips such a batch.
    if (!indices.buffer) return;
    quadCount = quads;
    // Each quad's u,v run (0,1), (0,0), (1,1), (1,0), the corner order Step writes later.
    if (DX_V::PCT* v = vertices.Lock<DX_V::PCT>(UINT(4 * quads))) {
        static constexpr float kU[4] = {0.0f, 0.0f, 1.0f, 1.0f};
        static constexpr float kV[4] = {1.0f, 0.0f, 1.0f, 0.0f};
        for (int i = 0; i < 4 * quads; ++i) v[i] = DX_V::PCT{0.0f, 0.0f, 0.0f, 0u, kU[i % 4], kV[i % 4]};
        vertices.Unlock();
    }
}

DS_MatrixCodeLight::DS_MatrixCodeLight() { InitSlider(transparency, -0.01f, 1.0f, 0u); }

bool DS_MatrixCodeLight::Save(DS_IOF_Archive& ar)
{
    // The fields are written in the order Read takes them back; the class header carries kVersion.
    ar.WriteClassHeader(u"DS_MatrixCodeLight", kVersion);
    WriteParam(ar, cellSize);
    WriteParam(ar, density);
    WriteParam(ar, mutatorCount);
    WriteParam(ar, flicker);
    WriteParam(ar, backgroundMode);
    WriteParam(ar, headMode);
    WriteParam(ar, colour);
    WriteParam(ar, highlightColour);
    WriteParam(ar, transparency);
    WriteImageLink(ar, glyphImage);
    WriteParam(ar, layerOrder);
    return WriteBody(ar);
}

bool DS_MatrixCodeLight::Read(DS_IOF_Archive& ar, std::uint32_t version)
{
    ReadParamDirect(ar, cellSize);
    ReadParamDirect(ar, density);
    ReadParamDirect(ar, mutatorCount);
    ReadParamDirect(ar, flicker);
    ReadParamDirect(ar, backgroundMode);
    ReadParamDirect(ar, headMode);
    ReadParamDirect(ar, colour);
    ReadParamDirect(ar, highlightColour);
    ReadParam(ar, transparency);
    if (version > 1) ReadImageFileLink(ar, glyphImage);
    if (version > 2) ReadParamDirect(ar, layerOrder);
    // The base part follows, under a version read from its own class header.
    return DS_2D_Light::Read(ar, ar.ReadClassHeader());
}

void DS_MatrixCodeLight::InitDeviceObjects()
{
    DS_2D_Light::InitDeviceObjects();
    // The unit square in the same strip order as ScreenRect, given to the base viewport.
    QuadGeometry unit;
    unit.corners[0].y = 1.0f;
    unit.corners[2].x = 1.0f;
    unit.corners[2].y = 1.0f;
    unit.corners[3].x = 1.0f;
    DS_2D_Light::UpdateViewport(unit);
    TextureRef glyphs;
    if (DS_DocResManager* document = GetCurrentDocResManager())
        glyphs = document->GetLinkTextures(glyphImage).GetFirstTexture();
    glyphTexture = glyphs.texture;
    D3DSURFACE_DESC level{};
    // Without a texture or its level description, glyphRows falls back to 1: one band covering the
    // whole texture.
    const bool sized = glyphTexture && glyphTexture->GetLevelDesc(0, &level) == D3D_OK;
    settings.glyphRows = sized ? MatrixCodeGlyphRows(level.Width, level.Height) : 1;
    // The cell edge is clamped to 1..2^30 so the int conversion and MatrixCodeCellSize's doubling
    // stay in range; density is clamped to 1..100.
    settings.cellSize = int(std::clamp(cellSize.value, 1u, 1u << 30));
    settings.density = int(std::clamp(density.value, 1u, 100u));
    settings.mutatorCount = mutatorCount.value;
    settings.flicker = flicker.value;
    settings.headMode = headMode.value;
    // The grid and the batches are both derived from settings.cellSize and the current canvas, so
    // they agree on the cell count.
    RebuildGrid();
    RebuildBatches();
    BuildLuminanceMap();
}

void DS_MatrixCodeLight::SetDefaultRenderStates()
{
    DS_2D_Light::SetDefaultRenderStates();
    if (IDirect3DDevice9* d = GetRenderDevice()) {
        // The texture's colour and alpha are multiplied by the vertex colour, so a glyph's alpha
        // comes from GlyphColour.
        d->SetTextureStageState(0, D3DTSS_COLOROP, D3DTOP_MODULATE);
        d->SetTextureStageState(0, D3DTSS_ALPHAOP, D3DTOP_MODULATE);
    }
}

void DS_MatrixCodeLight::UpdateCamera(float t) { time = t; }

void DS_MatrixCodeLight::DrawBackground(int arg)
{
    // The simulation advances once per background draw, before anything is drawn, so both glyph
    // draw points in the frame use the same quads.
    Step(time);
    // Mode 0 draws the picture, mode 1 clears to transparent black, and any other value draws no
    // picture.
    if (backgroundMode.value == 0)
        DS_2D_Light::DrawBackground(arg);
    else if (backgroundMode.value == 1)
        ClearTargetColour(GetRenderDevice(), 0x00000000);
    // Layer order 0 draws the glyphs here, under the objects; layer order 1 leaves them to
    // DrawBorders.
    if (layerOrder.value == 0) DrawGlyphs();
}

void DS_MatrixCodeLight::DrawBorders(int arg)
{
    (void)arg;
    if (layerOrder.value == 1) DrawGlyphs();
    if (const RenderContext* context = GetThreadRenderContext()) context->DrawBorderQuads();
}

void DS_MatrixCodeLight::SetFitMode(int mode)
{
    DS_2D_Light::SetFitMode(mode);
    RebuildGrid();
    RebuildBatches();
}

void DS_MatrixCodeLight::OnBackgroundLinkChanged()
{
    DS_2D_Light::OnBackgroundLinkChanged();
    // The luminance map is read again from the new picture before the rain restarts.
    BuildLuminanceMap();
    RebuildGrid();
    RebuildBatches();
}

void DS_MatrixCodeLight::DrawScreenTexturedQuad(TexturedQuadNode& quad)
{
    DS_2D_Light::DrawScreenTexturedQuad(quad);
    // Alpha modulation is set again after the base class's draw, as SetDefaultRenderStates sets
    // it.
    if (IDirect3DDevice9* d = GetRenderDevice()) d->SetTextureStageState(0, D3DTSS_ALPHAOP, D3DTOP_MODULATE);
}

bool DS_MatrixCodeLight::AddCoveredRect(CoveredRectList& rects) { return AddWholeCanvasRect(rects); }

void DS_MatrixCodeLight::RebuildGrid()
{
    const DocCanvas& canvas = GetCurrentDocCanvas();
    // The cursor points into the grid, so it is released before the grid is replaced and made
    // again over the new grid.
    cursor.reset();
    grid = std::make_unique<MatrixCodeGrid>(settings, canvas.width, canvas.height);
    // Mutators are scattered once at the start; Spawn scatters them again now and then.
    grid->ScatterMutators();
    cursor = std::make_unique<MatrixCodeCursor>(*grid);
}

void DS_MatrixCodeLight::RebuildBatches()
{
    // The grid's own numbers, so that every cell has its slot.
    const DocCanvas& canvas = GetCurrentDocCanvas();
    // The same edge computation as the grid's constructor, so the slots match the cells; e.g. a
    // 1920 x 1080 canvas at edge 16 gives 121 x 68 = 8228 cells, which fit one batch.
    const int size = MatrixCodeCellSize(settings.cellSize, canvas.width, canvas.height);
    const std::uint64_t total = std::uint64_t(MatrixCodeCols(size, canvas.width)) * MatrixCodeCols(size, canvas.height);
    // Ceiling division; e.g. 20000 quads make two batches, of 16383 and 3617 quads.
    const std::uint64_t count = (total + MatrixGlyphBatch::kQuads - 1) / MatrixGlyphBatch::kQuads;
    batches.clear();
    for (std::uint64_t i = 0; i < count; ++i) {
        batches.push_back(std::make_unique<MatrixGlyphBatch>());
        batches.back()->Build(int(std::min<std::uint64_t>(total - i * MatrixGlyphBatch::kQuads, MatrixGlyphBatch::kQuads)));
    }
    // capacity is the slot count Step fills, and the limit WriteColumns checks the previous count
    // against.
    capacity = total;
}

void DS_MatrixCodeLight::BuildLuminanceMap()
{
    if (backgroundMode.value == 0) {
        luminance.clear();
        return;
    }
    // Modes other than 0 and 1 keep whatever map already exists.
    if (backgroundMode.value != 1) return;
    // The map starts all zero, so a failed copy or lock leaves every non-highlighted glyph at
    // alpha 0 in mode 1.
    luminance.assign(std::size_t(kLuminanceSize) * kLuminanceSize, 0.0f);
    // A 32-bit copy: blue, green, red and a byte not read per texel.
    const ComPtr<IDirect3DTexture9> copy =
        CopyTextureIntoMipmapped(backgroundQuad.pictureRef, kLuminanceSize, kLuminanceSize, D3DFMT_X8R8G8B8);
    D3DSURFACE_DESC desc{};
    if (!copy || copy->GetLevelDesc(0, &desc) != D3D_OK) return;
    // Only 32-bit formats of at least 256 x 256 texels are read, because the loop reads four bytes
    // per texel over the whole grid.
    if ((desc.Format != D3DFMT_X8R8G8B8 && desc.Format != D3DFMT_A8R8G8B8) || desc.Width < UINT(kLuminanceSize) ||
        desc.Height < UINT(kLuminanceSize))
        return;
    D3DLOCKED_RECT locked{};
    if (copy->LockRect(0, &locked, nullptr, D3DLOCK_READONLY) != D3D_OK) return;
    for (int y = 0; y < kLuminanceSize; ++y) {
        // Rows step by Pitch, which may be larger than four bytes times the width.
        const auto* row = static_cast<const std::uint8_t*>(locked.pBits) + std::ptrdiff_t(y) * locked.Pitch;
        for (int x = 0; x < kLuminanceSize; ++x) {
            const std::uint8_t* t = row + 4 * x;
            // Rec. 601 luma weights applied to red (byte 2), green (byte 1) and blue (byte 0),
            // scaled to 0..1.
            luminance[std::size_t(y) * kLuminanceSize + x] =
                0.299f * float(t[2]) / 255.0f + 0.587f * float(t[1]) / 255.0f + 0.114f * float(t[0]) / 255.0f;
        }
    }
    copy->UnlockRect(0);
}

D3DCOLOR DS_MatrixCodeLight::GlyphColour(const MatrixGlyphQuad& quad) const
{
    const float t = transparency.result;
    // Fading glyphs get half the brightness.
    float brightness = quad.kind == MatrixGlyphQuad::kFading ? t * 0.5f : t;
    // In mode 1, non-highlighted glyphs take the picture's brightness at their grid position
    // instead, scaled by T, so fading glyphs lose the halving; e.g. row 34 of 68 samples luminance
    // row 128.
    if (backgroundMode.value == 1 && quad.kind != MatrixGlyphQuad::kHighlighted && !luminance.empty() && grid) {
        const int y = int(float(quad.row) / float(grid->rows) * float(kLuminanceSize));
        const int x = int(float(quad.col) / float(grid->cols) * float(kLuminanceSize));
        brightness = luminance[std::size_t(std::clamp(y, 0, kLuminanceSize - 1)) * kLuminanceSize +
                               std::size_t(std::clamp(x, 0, kLuminanceSize - 1))] *
                     t;
    }
    // A slider past 100 makes the brightness negative: no glyph rather than a wrapped alpha.
    const std::uint32_t alpha = std::uint32_t(int(std::clamp(brightness, 0.0f, 1.0f) * 255.0f)) & 0xFF;
    const COLORREF rgb = quad.kind == MatrixGlyphQuad::kHighlighted ? highlightColour.value : colour.value;
    // The COLORREF's red, green and blue are moved into the D3DCOLOR ARGB byte order. The quad
    // mask then clears the alpha of slots past the visible cells.
    const D3DCOLOR word = (alpha << 24) | (std::uint32_t(GetRValue(rgb)) << 16) | (std::uint32_t(GetGValue(rgb)) << 8) |
                          std::uint32_t(GetBValue(rgb));
    return word & quad.mask;
}

void DS_MatrixCodeLight::Step(float t)
{
    DS_2D_Light::UpdateCamera(t);
    // Until RebuildGrid has run, only the camera moves.
    if (!grid || !cursor) return;
    cursor->Reset();
    // The write uses the count from the frame Reset just closed. It comes before Spawn, so new
    // runs start writing from the next frame.
    grid->WriteColumns(cursor->previousCount, capacity);
    grid->Spawn();
    const float h = float(grid->cellSize) * 0.5f;
    MatrixGlyphQuad quad;
    quad.halfWidth = quad.halfHeight = h;
    // All batches are locked first, so the cursor's single pass can write across batch boundaries.
    // A failed lock only skips that batch's slots; the cursor still advances.
    std::vector<DX_V::PCT*> locked(batches.size(), nullptr);
    for (std::size_t b = 0; b < batches.size(); ++b)
        locked[b] = batches[b]->vertices.Lock<DX_V::PCT>(UINT(4 * batches[b]->quadCount));
    for (std::uint64_t i = 0; i < capacity; ++i) {
        // Called once per slot, even after the cells run out, so every cell is aged each frame and
        // the remaining slots get a zero-alpha quad.
        cursor->NextGlyphQuad(quad);
        const std::size_t b = std::size_t(i / MatrixGlyphBatch::kQuads);
        if (b >= locked.size() || !locked[b]) continue;
        DX_V::PCT* v = locked[b] + 4 * (i % MatrixGlyphBatch::kQuads);
        const D3DCOLOR c = GlyphColour(quad);
        const float x = quad.centreX, y = quad.centreY;
        // The corners follow Build's strip order, with v running from t1 at the y + h edge to t0
        // at the y - h edge.
        v[0] = DX_V::PCT{x - h, y + h, 0.0f, c, 0.0f, quad.t1};
        v[1] = DX_V::PCT{x - h, y - h, 0.0f, c, 0.0f, quad.t0};
        v[2] = DX_V::PCT{x + h, y + h, 0.0f, c, 1.0f, quad.t1};
        v[3] = DX_V::PCT{x + h, y - h, 0.0f, c, 1.0f, quad.t0};
    }
    for (std::size_t b = 0; b < batches.size(); ++b)
        if (locked[b]) batches[b]->vertices.Unlock();
}

void DS_MatrixCodeLight::DrawGlyphs()
{
    IDirect3DDevice9* d = GetRenderDevice();
    const RenderContext* context = GetThreadRenderContext();
    if (!d || !context) return;
    // Blending is enabled only for the batch draws and switched off afterwards.
    d->SetTextureStageState(0, D3DTSS_COLOROP, D3DTOP_MODULATE);
    d->SetRenderState(D3DRS_ALPHABLENDENABLE, TRUE);
    d->SetTransform(D3DTS_VIEW, &context->view);
    d->SetTransform(D3DTS_PROJECTION, &context->projection);
    context->SetWorldTransform(backgroundQuad.world);
    for (const std::unique_ptr<MatrixGlyphBatch>& batch : batches) {
        if (batch->quadCount == 0 || !batch->vertices.buffer || !batch->indices.buffer) continue;
        d->SetTexture(0, glyphTexture.Get());
        d->SetIndices(batch->indices.buffer.Get());
        d->SetFVF(DX_V::PCT::kFvf);
        d->SetStreamSource(0, batch->vertices.buffer.Get(), 0, sizeof(DX_V::PCT));
        // Each batch's vertex count stays within the reach of its 16-bit indices.
        d->DrawIndexedPrimitive(batch->primitiveType, 0, 0, batch->vertices.count, 0, batch->indices.primitiveCount);
    }
    d->SetRenderState(D3DRS_ALPHABLENDENABLE, FALSE);
}

/*
 * Implements the animated-font generator. At attach it fetches a frame set for each glyph picture,
 * lays one quad per glyph at its source position in a single batch and records the text's bounds.
 * Each update advances one clock and moves every set to its frame, and drawing binds each glyph's
 * current frame and draws that quad alone. The batch transform scales about the anchor position,
 * and Save and Read share one field order.
 */
#include "sprites/generators/animated_font.h"

#include <algorithm>

#include "framework/archive/archive.h"
#include "framework/params/param_io.h"
#include "player/compositor/ds_2d_light.h"
#include "player/render/render_device.h"
#include "player/resources/doc_res_manager.h"
#include "player/resources/file_link_io.h"
#include "sprites/generators/particles_obj.h"

namespace {

// A character, an empty path and an id.
constexpr std::uint64_t kMinGlyphEntryBytes = 2 + 4 + 8;

}  // namespace

DS_AnimatedFont::DS_AnimatedFont()
{
    InitGeneratorSlider(glyphSpeed, 0.01f, 0.0f, 1u);
    InitGeneratorSlider(textScale, 0.01f, 0.0f, 0u);
}

D3DXMATRIX DS_AnimatedFont::ScaleAboutAnchor() const
{
    const D3DXVECTOR3 at = position.value;
    const float s = textScale.result;
    D3DXMATRIX to, scale, back, m;
    D3DXMatrixTranslation(&to, -at.x, -at.y, -at.z);
    D3DXMatrixScaling(&scale, s, s, s);
    D3DXMatrixTranslation(&back, at.x, at.y, at.z);
    // D3DX multiplies row vectors, so to x scale x back moves a point to the origin, scales it and
    // moves it back: with anchor (100, 50, 0) and s = 2, (110, 50, 0) becomes (120, 50, 0); z is
    // scaled as well.
    D3DXMatrixMultiply(&m, &to, &scale);
    D3DXMatrixMultiply(&m, &m, &back);
    return m;
}

void DS_AnimatedFont::Attach(DS_ParticlesObj& object)
{
    DS_StaticGenerator::Attach(object);
    object.SetBatchCount(1);
    DS_DocResManager* document = GetCurrentDocResManager();
    // The sets are rebuilt on every attach; without a document each glyph gets an empty set, which
    // later draws nothing.
    glyphSets.clear();
    for (const DS_ImageFileLink& image : glyphImages)
        glyphSets.push_back(document ? document->GetModuleTextureSet(image) : LinkTextureSet{});
    // Glyphs past the sources or the batch cap get no quad.
    glyphQuads = std::min<std::size_t>({glyphSets.size(), sources.size(), DS_ParticlesObj::kMaxQuadsPerBatch});
    // With 5 glyph pictures and 3 sources, 3 quads are made and pictures 4 and 5 are never drawn.
    object.SetQuadCount(0, glyphQuads);
    // The bounds stay at the origin when no quad is laid or the lock fails.
    D3DXVECTOR3 low(0.0f, 0.0f, 0.0f), high(0.0f, 0.0f, 0.0f);
    if (glyphQuads > 0 && object.LockBatch(0)) {
        auto source = sources.begin();
        for (std::size_t i = 0; i < glyphQuads; ++i, ++source) {
            const D3DXVECTOR3 p = source->position;
            const float w = float(glyphSets[i].width), h = float(glyphSets[i].height);
            // The quad spans w by h units from the source, with u 0 on the x edge and v 1 on the y
            // + h edge, and every vertex opaque white.
            const GeneratorQuad quad = {{p.x, p.y + h, p.z, 0xFFFFFFFFu, 0.0f, 1.0f},
                                        {p.x, p.y, p.z, 0xFFFFFFFFu, 0.0f, 0.0f},
                                        {p.x + w, p.y + h, p.z, 0xFFFFFFFFu, 1.0f, 1.0f},
                                        {p.x + w, p.y, p.z, 0xFFFFFFFFu, 1.0f, 0.0f}};
            object.SetQuad(0, i, quad);
            // The first glyph seeds both corners, and z is taken only from it, so the bounds lie
            // in the first glyph's plane.
            if (i == 0) low = high = p;
            low = D3DXVECTOR3(std::min(low.x, p.x), std::min(low.y, p.y), low.z);
            high = D3DXVECTOR3(std::max(high.x, p.x + w), std::max(high.y, p.y + h), high.z);
        }
        object.UnlockBatch(0);
    }
    const D3DXMATRIX m = ScaleAboutAnchor();
    GeneratorBatch& batch = object.Batch(0);
    batch.local = m;
    batch.world = m;
    // The reference quad keeps these corners unscaled; the outline quad gets them through the
    // anchor scale.
    const D3DXVECTOR3 corners[4] = {low, D3DXVECTOR3(low.x, high.y, low.z), D3DXVECTOR3(high.x, low.y, low.z), high};
    for (int k = 0; k < 4; ++k) {
        referenceQuad.corners[k].value = corners[k];
        D3DXVec3TransformCoord(&outlineQuad.corners[k].value, &corners[k], &m);
    }
}

void DS_AnimatedFont::Update(float t, DS_ParticlesObj& object)
{
    (void)object;
    glyphSpeed.Advance(t);
    // Every set gets the same clock total, so all glyphs move through their frames on one clock.
    for (LinkTextureSet& set : glyphSets) set.AdvanceFrame(glyphSpeed.total);
}

void DS_AnimatedFont::Draw(DS_ABRender& renderer, DS_ParticlesObj& object)
{
    if (object.BatchCount() == 0) return;
    DS_2D_Light& c = Compositor(renderer);
    IDirect3DDevice9* device = GetRenderDevice();
    // The glyphs go through whatever technique the effect has current: a project's glyph
    // effect need not carry the mask techniques of the other generators.
    ID3DXEffect* e = effect.Get();
    // Quads past QuadCount(0) are skipped even when glyphQuads is larger.
    const std::size_t n = std::min<std::size_t>(glyphQuads, object.QuadCount(0));
    for (std::size_t i = 0; i < n; ++i) {
        const LinkTextureSet& set = glyphSets[i];
        // An out-of-range frame index or a null frame skips only this glyph.
        if (set.currentFrame >= set.frames.size() || !set.frames[set.currentFrame]) continue;
        IDirect3DTexture9* texture = set.frames[set.currentFrame].Get();
        // The texture goes both to stage 0 and to the effect's Texture1, and a null effect pointer
        // is passed when there is no effect.
        if (device) device->SetTexture(0, texture);
        if (e) e->SetTexture("Texture1", texture);
        // Start index i with count 1 draws this glyph's quad alone, because each glyph binds its
        // own texture.
        c.DrawIndexedQuads(object.Batch(0), e ? &e : nullptr, static_cast<int>(i), 1);
    }
}

bool DS_AnimatedFont::Save(DS_IOF_Archive& ar)
{
    ar.WriteClassHeader(u"DS_AnimatedFont", kVersion);
    WriteParam(ar, text);
    ar.WriteUInt(glyphSpeed.value);
    ar.WriteUInt(textScale.value);
    WriteParam(ar, layoutA);
    WriteParam(ar, layoutB);
    WriteParam(ar, layoutC);
    WriteParam(ar, layoutD);
    // The size is written as a signed int to match ReadGlyphMap's ReadInt.
    ar.WriteInt(static_cast<std::int32_t>(glyphMap.size()));
    for (const auto& [character, link] : glyphMap) {
        ar.WriteWChar(character);
        ar.WriteWString(link.path);
        ar.WriteUInt64(static_cast<std::uint64_t>(link.id));
    }
    WriteImageFileLinkVector(ar, glyphImages);
    return WriteStaticLevel(ar);
}

void DS_AnimatedFont::ReadGlyphMap(DS_IOF_Archive& ar)
{
    glyphMap.clear();
    const std::int32_t count = ar.ReadInt();
    // A negative count reads as no entries.
    ar.CheckCount(count > 0 ? std::uint64_t(count) : 0u, kMinGlyphEntryBytes);
    for (std::int32_t i = 0; i < count; ++i) {
        char16_t character = 0;
        ar.ReadWChar(character);
        GlyphLink link;
        ar.ReadWString(link.path);
        link.id = static_cast<std::int64_t>(ar.ReadUInt64());
        // A repeated character's bytes are still read, so the stream stays aligned even though its
        // entry is dropped.
        glyphMap.emplace(character, std::move(link));
    }
}

bool DS_AnimatedFont::Read(DS_IOF_Archive& ar, std::uint32_t version)
{
    (void)version;
    // The version is unused; the fields come back in Save's order, the two sliders as the raw
    // values Save wrote.
    ReadParamDirect(ar, text);
    glyphSpeed.Set(ar.ReadUInt(), nullptr);
    textScale.Set(ar.ReadUInt(), nullptr);
    ReadParamDirect(ar, layoutA);
    ReadParamDirect(ar, layoutB);
    ReadParamDirect(ar, layoutC);
    ReadParamDirect(ar, layoutD);
    ReadGlyphMap(ar);
    ReadImageFileLinkVector(ar, glyphImages);
    return DS_StaticGenerator::Read(ar, ar.ReadClassHeader());
}

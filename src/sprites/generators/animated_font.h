#pragma once
// A line of text whose letters are animated pictures: glyph i is a quad of its picture's
// pixel size at source i, made once at attach; the pictures cycle their frames on the
// object's clock and the whole text is scaled about the anchor. The text and the glyph map
// the editor lays letters out with are carried but not used in playback.
#include <cstdint>
#include <map>
#include <memory>
#include <vector>

#include "framework/paramblocks/geometric_params.h"
#include "sprites/generators/generator_bases.h"

class DS_AnimatedFont : public DS_StaticGenerator {
public:
    static constexpr std::uint32_t kVersion = 1;

    // The picture a character of the map stands for.
    struct GlyphLink {
        zqi_string path;
        std::int64_t id = 0;
    };

    DS_AnimatedFont();
    DS_AnimatedFont(const DS_AnimatedFont& other) = default;

    bool Save(DS_IOF_Archive& ar) override;
    std::unique_ptr<DS_ParticleGenerator> Clone() const override { return std::make_unique<DS_AnimatedFont>(*this); }
    // The glyph pictures' frame sets, one quad per glyph that has a source, and the scale
    // about the anchor as the batch's transform.
    void Attach(DS_ParticlesObj& object) override;
    // The clock, then every glyph's frames at its total.
    void Update(float t, DS_ParticlesObj& object) override;
    // Each glyph with a quad in its current frame, through the effect's current technique
    // (none is chosen); a glyph without a picture draws nothing.
    void Draw(DS_ABRender& renderer, DS_ParticlesObj& object) override;

    // translation(-anchor) x scaling(s) x translation(anchor).
    D3DXMATRIX ScaleAboutAnchor() const;

    // After the registry took the name and version.
    bool Read(DS_IOF_Archive& ar, std::uint32_t version);
    // A count, then entries; the first entry of a character stays.
    void ReadGlyphMap(DS_IOF_Archive& ar);

    MediaParamT<zqi_string> text{zqi_string()};
    // 100 gives 1.0.
    MediaSpeedParam glyphSpeed;
    // 100 is the pictures' pixel size.
    UINTSclaleTo<float> textScale;
    MediaParamT<std::uint32_t> layoutA{0u};
    MediaParamT<std::uint32_t> layoutB{0u};
    MediaParamT<std::uint32_t> layoutC{0u};
    MediaParamT<std::int32_t> layoutD{0};
    std::map<char16_t, GlyphLink> glyphMap;
    // The glyphs' bounds under the scale, for editing.
    MediaQuad outlineQuad;
    std::vector<DS_ImageFileLink> glyphImages;
    std::vector<LinkTextureSet> glyphSets;
    // The glyphs' bounds before the scale; not stored.
    MediaQuad referenceQuad;
    // Glyphs that got a quad at attach.
    std::size_t glyphQuads = 0;
};

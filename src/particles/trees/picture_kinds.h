#pragma once
// Small kinds of the picture node: one that reloads its frames whenever its texture source
// changes (the base of the line kinds), one whose particles are fragments of the picture, and
// one whose particles are the glyphs of a text population, each drawn as a slice of its cell.
#include <cstdint>

#include "particles/trees/picture_node.h"

class ZQI_PtclSysNodePic_TexDynamic : public ZQI_PtclSysNode_Picture {
public:
    ZQI_PtclSysNodePic_TexDynamic();

    // "ZQI_PtclSysNodePic_TexDynamic" version 1, then the picture level.
    bool Save(DS_IOF_Archive& ar) override;

protected:
    // The level's header (not used), then the picture level's header and body.
    void ReadTexDynamicLevel(DS_IOF_Archive& ar);

private:
    void RefreshFrames() { LoadFrames(); }

    // Apart from the node's own controls, which a shape restart hook replaces.
    OwnedControlList textureWatch_;
};

class ZQI_PtclSysNodePic_Explode : public ZQI_PtclSysNode_Picture {
public:
    // An exploding-picture population, until a stored one replaces it.
    ZQI_PtclSysNodePic_Explode();

    // "ZQI_PtclSysNodePic_Explode" version 1, then the picture level.
    bool Save(DS_IOF_Archive& ar) override;
    // The picture level's header and body.
    bool Read(DS_IOF_Archive& ar, std::uint32_t version);
    // The picture's set-up; then the fragment samples the square of the texture under its
    // birth position in the unit square, and the position is scaled to the picture.
    void InitNewborn(Particle& particle) override;
};

class ZQI_PtclSysNodePic_2DText : public ZQI_PtclSysNode_Picture {
public:
    // "ZQI_PtclSysNodePic_2DText" version 1, then the picture level.
    bool Save(DS_IOF_Archive& ar) override;
    // The picture level's header and body.
    bool Read(DS_IOF_Archive& ar, std::uint32_t version);

    // The picture's resources; then the glyph effects follow the object's time line.
    void LoadResources(ZQI_PtclSys_Constructor& description) override;
    // One item of glyph quads; no child builds and no radial glow item.
    void BuildDrawItems(ZQI_PtclSys_Obj& object, int& drawIndex) override;
    // Draws exactly the one item its build took.
    void Draw(ZQI_PtclSys_Obj& object, int& drawIndex, DS_ABRender& compositor, int& layersLeft) override;
    int BackgroundPassCount() override { return OwnGlowPasses(); }
    // Glyphs keep what their population gives them.
    void InitNewborn(Particle&) override {}

    // The quads of the glyphs into item: each shows its slice of its cell.
    void FillGlyphQuads(PtclDrawItem& item, const ParticleList& particles) const;
};

/*
 * Implements three picture-node kinds on top of the picture's build and draw walk. The
 * texture-dynamic kind adds one control that watches its texture source and reloads the frames on
 * any change. The exploding kind starts with an exploding-picture population, and each newborn
 * samples the part of the texture under its birth position. The text kind builds exactly one item
 * of glyph quads and draws exactly that one item, so its part of the shared draw index stays in
 * step.
 */
#include "particles/trees/picture_kinds.h"

#include <algorithm>

#include "framework/archive/archive.h"
#include "particles/engine/populations/exploding_picture.h"
#include "particles/trees/builder_tree.h"
#include "particles/trees/colour_bytes.h"

// ---- dynamic texture ----

ZQI_PtclSysNodePic_TexDynamic::ZQI_PtclSysNodePic_TexDynamic()
{
    textureWatch_.owner = this;
    // The watch is added to textureWatch_, not to the node's own controls, so replacing those
    // controls does not drop it; a change of texture then calls RefreshFrames and so LoadFrames.
    auto* watch = textureWatch_.Add(std::make_unique<SmartCalbackCtrl<ZQI_PtclSysNodePic_TexDynamic>>(
        &ZQI_PtclSysNodePic_TexDynamic::RefreshFrames, this, nullptr));
    watch->Watch(&texture);
}

bool ZQI_PtclSysNodePic_TexDynamic::Save(DS_IOF_Archive& ar)
{
    ar.WriteClassHeader(u"ZQI_PtclSysNodePic_TexDynamic", 1);
    return ZQI_PtclSysNode_Picture::Save(ar);
}

// The first header is this level's own version and is discarded; only the second, the picture
// level's version, decides which picture fields Read expects.
void ZQI_PtclSysNodePic_TexDynamic::ReadTexDynamicLevel(DS_IOF_Archive& ar)
{
    (void)ar.ReadClassHeader();
    const std::uint32_t pictureVersion = ar.ReadClassHeader();
    ZQI_PtclSysNode_Picture::Read(ar, pictureVersion);
}

// ---- exploding picture ----

ZQI_PtclSysNodePic_Explode::ZQI_PtclSysNodePic_Explode()
{
    physics = DS_SafePtr<ZQI_PtclSysPhys_Points>(new ZQI_PtclSysPhys_ExplodingPic());
}

bool ZQI_PtclSysNodePic_Explode::Save(DS_IOF_Archive& ar)
{
    ar.WriteClassHeader(u"ZQI_PtclSysNodePic_Explode", 1);
    return ZQI_PtclSysNode_Picture::Save(ar);
}

// The version argument is not used; the picture level's own header, read here, selects the stored
// fields.
bool ZQI_PtclSysNodePic_Explode::Read(DS_IOF_Archive& ar, std::uint32_t)
{
    const std::uint32_t pictureVersion = ar.ReadClassHeader();
    return ZQI_PtclSysNode_Picture::Read(ar, pictureVersion);
}

void ZQI_PtclSysNodePic_Explode::InitNewborn(Particle& particle)
{
    ZQI_PtclSysNode_Picture::InitNewborn(particle);
    D3DXVECTOR3& p = particle.Position();
    // The rect is taken from the unit-square position before the position is scaled. For example,
    // with position (0, 0.2) and a size channel of 0.1, h is 0.05, so u runs 0.45..0.55 and v runs
    // 0.65..0.75.
    const float h = particle.channels[kChannelSize] * 0.5f;
    particle.pictureRect[0] = p.x + 0.5f - h;
    particle.pictureRect[1] = p.x + 0.5f + h;
    particle.pictureRect[2] = p.y + 0.5f - h;
    particle.pictureRect[3] = p.y + 0.5f + h;
    const float s = float(size.value);
    // Only x and y are scaled: x by size times the right axis, and y by size times the up axis,
    // which LoadFrames sets from the cell's aspect. z is left as it is.
    p.x *= s * rightAxis.x;
    p.y *= s * upAxis.y;
}

// ---- glyph text ----

bool ZQI_PtclSysNodePic_2DText::Save(DS_IOF_Archive& ar)
{
    ar.WriteClassHeader(u"ZQI_PtclSysNodePic_2DText", 1);
    return ZQI_PtclSysNode_Picture::Save(ar);
}

bool ZQI_PtclSysNodePic_2DText::Read(DS_IOF_Archive& ar, std::uint32_t)
{
    const std::uint32_t pictureVersion = ar.ReadClassHeader();
    return ZQI_PtclSysNode_Picture::Read(ar, pictureVersion);
}

void ZQI_PtclSysNodePic_2DText::LoadResources(ZQI_PtclSys_Constructor& description)
{
    ZQI_PtclSysNode_Picture::LoadResources(description);
    if (physics) physics->SetHook(&description.timing);
}

void ZQI_PtclSysNodePic_2DText::BuildDrawItems(ZQI_PtclSys_Obj& object, int& drawIndex)
{
    // Glyphs never sample the picture below.
    drawFlags &= ~1;
    // With no population the empty list makes PrepareQuads see 0 particles, but TakeItem still
    // moves the draw index on.
    static const ParticleList kNone;
    if (PtclDrawItem* item = TakeItem(object, drawIndex)) FillGlyphQuads(*item, physics ? physics->particles : kNone);
}

void ZQI_PtclSysNodePic_2DText::FillGlyphQuads(PtclDrawItem& item, const ParticleList& particles) const
{
    const std::uint64_t n = std::uint64_t(item.PrepareQuads(particles.size()));
    if (n == 0) return;
    // Each glyph gets 4 vertices. A null particle gets a zeroed quad so that later glyphs keep
    // their slots.
    PtclQuadVertex* v = item.vertices.Lock<PtclQuadVertex>(UINT(4 * n));
    if (!v) return;
    const COLORREF c = colour.colour.value;
    const float red = float(c & 0xFFu), green = float((c >> 8) & 0xFFu), blue = float((c >> 16) & 0xFFu);
    const float alphaByte = float(colour.translucency.result);
    for (std::uint64_t k = 0; k < n; ++k, v += 4) {
        const Particle* p = particles[k].Get();
        if (!p) {
            std::fill(v, v + 4, PtclQuadVertex{});
            continue;
        }
        const float sx = p->vectors[kVectorScale].x, sy = p->vectors[kVectorScale].y;
        const float s0 = p->span[0], s1 = p->span[1];
        const D3DXMATRIX w = p->ComputeWorldMatrix();
        D3DXVECTOR3 base(s0 * sx, 0.0f, 0.0f), across((s1 - s0) * sx, 0.0f, 0.0f), up(0.0f, sy, 0.0f);
        D3DXVec3TransformCoord(&base, &base, &w);
        // base is moved as a point, so it includes the translation, while across and up are
        // directions, so they are only rotated and scaled.
        D3DXVec3TransformNormal(&across, &across, &w);
        D3DXVec3TransformNormal(&up, &up, &w);
        const float parentAlpha = p->Parent() ? p->Parent()->GetWorldAlpha() : 1.0f;
        // For example, a particle alpha of 0.8 under a parent at 0.5 gives 0.4, which at a
        // translucency of 255 becomes 102.
        const float alpha = std::min(1.0f, p->channels[kChannelAlpha] * parentAlpha) * alphaByte;
        const D3DXVECTOR3& tint = p->vectors[kVectorColour];
        const D3DCOLOR argb = WrappedColourByte(alpha) << 24 | WrappedColourByte(red * tint.x) << 16 |
                              WrappedColourByte(green * tint.y) << 8 | WrappedColourByte(blue * tint.z);
        const float uSpan = p->pictureRect[1] - p->pictureRect[0];
        // s0 and s1 are the glyph's fractions of its cell. For example, a rect of 0.2..0.4 with a
        // span of 0.25..0.75 gives u from 0.25 to 0.35.
        const float uLeft = p->pictureRect[0] + s0 * uSpan, uRight = p->pictureRect[0] + s1 * uSpan;
        const float vTop = p->pictureRect[2], vBottom = p->pictureRect[3];
        // The corners at base+up take vBottom and those at base take vTop. The second texture pair
        // repeats the first.
        const D3DXVECTOR3 corners[4] = {base + up, base, base + across + up, base + across};
        const float us[4] = {uLeft, uLeft, uRight, uRight};
        const float vs[4] = {vBottom, vTop, vBottom, vTop};
        for (int i = 0; i < 4; ++i)
            v[i] = PtclQuadVertex{corners[i].x, corners[i].y, corners[i].z, argb, us[i], vs[i], us[i], vs[i]};
    }
    item.vertices.Unlock();
}

void ZQI_PtclSysNodePic_2DText::Draw(ZQI_PtclSys_Obj& object, int& drawIndex, DS_ABRender& compositor,
                                     int& layersLeft)
{
    // Only the own item is drawn: no children and no radial glow, matching the single item that
    // the build took.
    DrawOwnItem(object, drawIndex, compositor, layersLeft);
}

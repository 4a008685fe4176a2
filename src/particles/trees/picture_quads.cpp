/*
 * Builds the four vertices of one picture-node particle. The corners are placed by the particle's
 * world matrix and all four share one colour: the node's tint times the particle's colour vector,
 * with its alpha times the parent's world alpha. Atlas-cell coordinates are written to both
 * texture stages. For particles flagged to sample the picture below, stage 1 is then overwritten
 * with the quad's corners as placed by its birth matrix, divided by the target picture size. The
 * background corners follow PlaceQuadCorners' order, so each stage-1 coordinate belongs to the
 * vertex it is written to.
 */
#include "particles/trees/picture_quads.h"

#include <algorithm>
#include <utility>

#include "particles/trees/colour_bytes.h"

namespace {

// Transforms as a position: the matrix's translation applies and the result is divided by w.
D3DXVECTOR3 Point(const D3DXVECTOR3& p, const D3DXMATRIX& m)
{
    D3DXVECTOR3 out;
    D3DXVec3TransformCoord(&out, &p, &m);
    return out;
}

// Transforms as a direction: only the 3x3 part applies, so translation is ignored; this suits the
// quad's edge vectors.
D3DXVECTOR3 Direction(const D3DXVECTOR3& d, const D3DXMATRIX& m)
{
    D3DXVECTOR3 out;
    D3DXVec3TransformNormal(&out, &d, &m);
    return out;
}

// Stage-1 coordinates of a corner against the picture size.
void ScreenUV(PtclQuadVertex& v, const D3DXVECTOR3& corner, const PictureQuadSetup& setup)
{
    // A zero or negative target size gives 0 instead of a division; for example, corner.x 320
    // against width 640 gives u1 0.5.
    v.u1 = setup.targetWidth > 0.0f ? corner.x / setup.targetWidth : 0.0f;
    v.v1 = setup.targetHeight > 0.0f ? corner.y / setup.targetHeight : 0.0f;
}

}  // namespace

void PlaceQuadCorners(PtclQuadVertex* v, const D3DXVECTOR3& p, const D3DXVECTOR3& a, const D3DXVECTOR3& b)
{
    // Halving lets a and b be full edge lengths centred on p: p (0,0,0), a (2,0,0) and b (0,2,0)
    // give corners (-1,1), (-1,-1), (1,1) and (1,-1).
    const D3DXVECTOR3 ha = a * 0.5f, hb = b * 0.5f;
    const D3DXVECTOR3 corners[4] = {p - ha + hb, p - ha - hb, p + ha + hb, p + ha - hb};
    for (int i = 0; i < 4; ++i) {
        v[i].x = corners[i].x;
        v[i].y = corners[i].y;
        v[i].z = corners[i].z;
    }
}

bool FillPictureQuad(PtclQuadVertex* v, const Particle& particle, const PictureQuadSetup& setup)
{
    const float s = setup.size;
    // l is world units per image pixel: size 100 over imageWidth 200 gives 0.5, and a width of 0
    // gives 0, which collapses the anchor onto the origin.
    const float l = setup.imageWidth > 0.0f ? s / setup.imageWidth : 0.0f;
    const D3DXVECTOR3& scale = particle.vectors[kVectorScale];
    const D3DXMATRIX m = particle.ComputeWorldMatrix();
    // The anchor spans the whole grid: columns 4, anchor.x 0.25 and l 0.5 give x 0.5.
    const D3DXVECTOR3 anchor(float(setup.columns) * setup.anchor.x * l, float(setup.rows) * setup.anchor.y * l,
                             setup.anchor.z * l);
    // Edge lengths are the node size times the particle's x and y scale, turned by the matrix
    // without its translation.
    PlaceQuadCorners(v, Point(anchor, m), Direction(setup.right * (s * scale.x), m),
                     Direction(setup.up * (s * scale.y), m));

    const Particle* parent = particle.Parent();
    // A particle without a parent uses its own alpha channel alone.
    const float alpha = particle.channels[kChannelAlpha] * (parent ? parent->GetWorldAlpha() : 1.0f);
    const D3DXVECTOR3& tint = particle.vectors[kVectorColour];
    // Alpha is capped at 1 before it scales the alpha byte; the bytes are packed alpha, red,
    // green, blue from the high byte down.
    const D3DCOLOR colour = WrappedColourByte(std::min(alpha, 1.0f) * setup.alphaByte) << 24 |
                            WrappedColourByte(setup.red * tint.x) << 16 | WrappedColourByte(setup.green * tint.y) << 8 |
                            WrappedColourByte(setup.blue * tint.z);

    // The texture fraction per atlas cell: uFraction 1 over 4 columns gives 0.25.
    const float cw = setup.uFraction / float(setup.columns), ch = setup.vFraction / float(setup.rows);
    const float column = particle.atlasFrame[0], row = particle.atlasFrame[2];
    // pictureRect offsets within the cell: column 2 with a rect of 0..1 and cw 0.25 gives u 0.5 to
    // 0.75.
    float ua = (column + particle.pictureRect[0]) * cw, ub = (column + particle.pictureRect[1]) * cw;
    float va = (row + particle.pictureRect[2]) * ch, vb = (row + particle.pictureRect[3]) * ch;
    if (setup.flipU) std::swap(ua, ub);
    if (setup.flipV) std::swap(va, vb);
    // Matches the corner order: vertices 0 and 1 take ua, and vertices 0 and 2 take vb.
    const float us[4] = {ua, ua, ub, ub}, vs[4] = {vb, va, vb, va};
    for (int i = 0; i < 4; ++i) {
        v[i].colour = colour;
        // Both stages hold the atlas coordinates; only a background-sampling particle has stage 1
        // replaced below.
        v[i].u0 = v[i].u1 = us[i];
        v[i].v0 = v[i].v1 = vs[i];
    }
    // Without the flag, stage 1 keeps the atlas coordinates and the caller is told no background
    // is read.
    if (!particle.HasFlag(kParticleSampleBackground)) return false;

    // The picture below as it lay where the particle was born, at the quad's unscaled size.
    const float h = s * 0.5f;
    // The birth matrix places this copy, so it stays where the particle was born however the
    // particle has moved since.
    const D3DXVECTOR3 p2 = Point(setup.anchor * l, particle.birth);
    // These half edges are already halved and carry no particle scale, so the corners below use
    // them directly.
    const D3DXVECTOR3 a2 = Direction(setup.right * h, particle.birth), b2 = Direction(setup.up * h, particle.birth);
    const D3DXVECTOR3 corners[4] = {p2 - a2 + b2, p2 - a2 - b2, p2 + a2 + b2, p2 + a2 - b2};
    for (int i = 0; i < 4; ++i) ScreenUV(v[i], corners[i], setup);
    return true;
}

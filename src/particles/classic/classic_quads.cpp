/*
 * Builds the four vertices of one particle: its size factor, its orientation matrix, corners
 * around the drawn centre, texture coordinates in its atlas cell, then its colour and alpha.
 * WriteParticleQuad joins the helpers and is what a block's BuildQuads runs for each particle.
 */
#include "particles/classic/classic_quads.h"

#include "framework/helpers/direction_helpers.h"
#include "particles/classic/classic_params.h"
#include "particles/classic/particle_system_mech.h"

D3DXMATRIX ParticleQuadMatrix(const ClassicParticleParams& block, const CtrlParticle& p, const D3DXVECTOR3& heading)
{
    D3DXMATRIX m = p.matrix;
    if (block.orientation.value == 2) {
        // The spin angle is the particle's spin factor times the spin clock's total; a zero speed
        // or a zero angle keeps the particle's matrix.
        const float g = p.floats[CtrlParticle::kSpin] * block.spinSpeed.total;
        if (block.spinSpeed.value != 0 && g != 0.0f) {
            D3DXMATRIX spin;
            D3DXMatrixRotationZ(&spin, g);
            m = m * spin;
        }
    } else if (block.orientation.value == 1) {
        D3DXVECTOR3 v = heading;
        const float length = D3DXVec3Length(&v);
        // Normalised so the turn onto the x axis works on a unit heading.
        if (length > 0.0f) v /= length;
        m = m * MatrixRotationZBetween(v, D3DXVECTOR3(1, 0, 0));
    }
    return m;
}

void WriteQuadCorners(DX_V::PCT* q, const D3DXVECTOR3& m, const D3DXVECTOR3& a, const D3DXVECTOR3& b)
{
    const D3DXVECTOR3 corners[4] = {m - a + b, m - a - b, m + a + b, m + a - b};
    for (int i = 0; i < 4; ++i) {
        q[i].x = corners[i].x;
        q[i].y = corners[i].y;
        q[i].z = corners[i].z;
    }
}

void ApplyAtlasCell(DX_V::PCT* q, const float atlas[4])
{
    for (int i = 0; i < 4; ++i) {
        // u 0.5 in a cell of scale 0.25 and offset 0.75 lands at 0.875.
        q[i].u = q[i].u * atlas[0] + atlas[2];
        q[i].v = q[i].v * atlas[1] + atlas[3];
    }
}

void WriteParticleQuad(const ClassicParticleParams& block, const CtrlParticle& p, float w, float h, DX_V::PCT* quad)
{
    const float s = block.SizeFactor(p);
    const D3DXMATRIX m = ParticleQuadMatrix(block, p, p.velocity);
    // a and b are the full width and height vectors, scaled and turned by the matrix; halved they
    // reach from the centre to the edges.
    D3DXVECTOR3 a(w * s, 0, 0), b(0, h * s, 0);
    D3DXVec3TransformCoord(&a, &a, &m);
    D3DXVec3TransformCoord(&b, &b, &m);
    WriteQuadCorners(quad, p.DrawnCentre(), a * 0.5f, b * 0.5f);
    ApplyAtlasCell(quad, p.atlas);
    // The envelope's alpha is multiplied by the translucency byte to give the vertex alpha.
    ZQI_ParticleSystemMech::WriteQuadColor(p.colour, block.AlphaAt(p) * block.OpacityByte(), quad);
}

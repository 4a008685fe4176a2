#pragma once
// One particle's quad in a classic batch: corners around its drawn centre, turned as the
// block's orientation says, texture coordinates moved into its atlas cell, and its colour.
#include "particles/classic/ctrl_particle.h"
#include "player/render/vertex_formats.h"

class ClassicParticleParams;

// The particle's matrix, then the spin (orientation 2) or the turn of the x axis onto the
// heading (orientation 1; a zero heading turns nothing).
D3DXMATRIX ParticleQuadMatrix(const ClassicParticleParams& block, const CtrlParticle& particle,
                              const D3DXVECTOR3& heading);
// Corner 0 = m - a + b, 1 = m - a - b, 2 = m + a + b, 3 = m + a - b.
void WriteQuadCorners(DX_V::PCT* quad, const D3DXVECTOR3& m, const D3DXVECTOR3& a, const D3DXVECTOR3& b);
// u x scale u + offset u, v x scale v + offset v, in place.
void ApplyAtlasCell(DX_V::PCT* quad, const float atlas[4]);
// The whole quad of a particle for quads w wide and h high.
void WriteParticleQuad(const ClassicParticleParams& block, const CtrlParticle& particle, float w, float h,
                       DX_V::PCT* quad);

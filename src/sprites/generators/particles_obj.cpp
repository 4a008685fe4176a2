/*
 * Implements the runtime object that owns a generator clone and the quad batches that the clone
 * fills. The constructor hands the clone to the base object, keeps a typed pointer to it and then
 * lets the generator attach. Batches, their covered rectangles and their quad counts are parallel
 * vectors indexed by batch. A fill sets the quad count, locks the batch, writes quads through
 * SetQuad, which needs the lock, and then unlocks. The particle helpers build each quad's corners
 * and packed colour from the particle's channels.
 */
#include "sprites/generators/particles_obj.h"

#include <algorithm>
#include <cmath>

DS_ParticlesObj::DS_ParticlesObj(std::unique_ptr<DS_ParticleGenerator> clone)
    : DS_ABObj(std::move(clone)), generator_(static_cast<DS_ParticleGenerator*>(Description()))
{
    generator_->Attach(*this);
}

void DS_ParticlesObj::SetBatchCount(std::size_t n)
{
    const std::size_t old = batches_.size();
    // Shrinking destroys the trailing batches; growing keeps the existing ones and gives each new
    // slot a fresh mesh with a count of 0.
    batches_.resize(n);
    for (std::size_t i = old; i < n; ++i) batches_[i] = std::make_unique<GeneratorBatch>();
    rects_.resize(n);
    counts_.resize(n, 0u);
}

void DS_ParticlesObj::SetQuadCount(std::size_t i, std::uint64_t n)
{
    if (i >= batches_.size()) return;
    // Requests above the cap are cut down, so a request for 100000 quads draws 65536.
    const std::uint32_t quads = static_cast<std::uint32_t>(std::min(n, kMaxQuadsPerBatch));
    GeneratorBatch& batch = *batches_[i];
    // Each quad is two triangles. Buffers built for 100 quads hold 200 primitives, so a request
    // for 80 keeps them and a request for 120 rebuilds them for 120.
    if (batch.indices.primitiveCount < 2u * quads) {
        batch.vertices.Release();
        batch.CreateQuads(static_cast<int>(quads));
    }
    // The rectangle row follows the count, so SetQuad rejects any j at or past it.
    rects_[i].resize(quads);
    counts_[i] = quads;
}

bool DS_ParticlesObj::LockBatch(std::size_t i)
{
    if (i >= batches_.size()) return false;
    MeshVertexBuffer& v = batches_[i]->vertices;
    return v.Lock<DX_V::PCT>(v.count) != nullptr;
}

void DS_ParticlesObj::UnlockBatch(std::size_t i)
{
    if (i < batches_.size()) batches_[i]->vertices.Unlock();
}

void DS_ParticlesObj::SetQuad(std::size_t i, std::size_t j, const GeneratorQuad& quad)
{
    if (i >= batches_.size() || j >= rects_[i].size()) return;
    // Only enough vertices to reach quad j's fourth vertex are asked for. If nothing is locked,
    // the quad and its rectangle keep their earlier contents.
    DX_V::PCT* v = batches_[i]->vertices.Locked<DX_V::PCT>(static_cast<UINT>(4 * (j + 1)));
    if (!v) return;
    std::copy(quad, quad + 4, v + 4 * j);
    // The corners' bounding box: corners at x 2 to 6 and y 1 to 4 store {2, 1, 4, 3}.
    float x0 = quad[0].x, x1 = quad[0].x, y0 = quad[0].y, y1 = quad[0].y;
    for (int k = 1; k < 4; ++k) {
        x0 = std::min(x0, quad[k].x);
        x1 = std::max(x1, quad[k].x);
        y0 = std::min(y0, quad[k].y);
        y1 = std::max(y1, quad[k].y);
    }
    rects_[i][j] = CoveredRect{x0, y0, x1 - x0, y1 - y0};
}

namespace {

std::uint32_t QuadColour(const GeneratorParticle& p, float alpha, const ColorTranslucency& colour)
{
    // A channel alpha of 0.5, an alpha of 1 and a translucency byte of 128 give about 0.25.
    const float a = p.channels[GeneratorParticle::kAlpha] * alpha * float(colour.translucency.result) / 255.0f;
    return PackGeneratorColour(colour.colour.value, a);
}

void Colour(GeneratorQuad& quad, std::uint32_t argb)
{
    for (DX_V::PCT& v : quad) v.colour = argb;
}

}  // namespace

void DS_ParticlesObj::AddParticleQuad(std::size_t i, std::size_t j, const GeneratorParticle& p, float size,
                                      float alpha, const ColorTranslucency& colour)
{
    GeneratorQuad quad;
    // The quad is square, with both sides equal to the size channel times size.
    const float side = p.channels[GeneratorParticle::kSize] * size;
    SetQuadVerticesPCT(quad, p.position, side, side);
    Colour(quad, QuadColour(p, alpha, colour));
    SetQuad(i, j, quad);
}

void DS_ParticlesObj::AddRotatedParticleQuad(std::size_t j, const GeneratorParticle& p, float sizeX, float sizeY,
                                             float alpha, const ColorTranslucency& colour)
{
    const float s = p.channels[GeneratorParticle::kSize];
    const float a = p.channels[GeneratorParticle::kAngle];
    // At angle 0, U = (s·sizeX, 0, 0) and V = (0, s·sizeY, 0); any other angle turns both edges
    // together, keeping them perpendicular.
    const float c = std::cos(a), n = std::sin(a);
    const D3DXVECTOR3 U(s * sizeX * c, s * sizeX * n, 0.0f);
    const D3DXVECTOR3 V(-s * sizeY * n, s * sizeY * c, 0.0f);
    GeneratorQuad quad;
    SetOrientedQuadVerticesPCT(quad, p.position, U, V, 1.0f);
    Colour(quad, QuadColour(p, alpha, colour));
    SetQuad(0, j, quad);
}

bool DS_ParticlesObj::AddCoveredRects(CoveredRectList& rects) const
{
    for (const auto& batch : rects_) rects.insert(rects.end(), batch.begin(), batch.end());
    // Each batch adds one rectangle for every slot up to its count, and the answer is false
    // whatever was added.
    return false;
}

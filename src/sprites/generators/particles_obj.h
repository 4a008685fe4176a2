#pragma once
// The runtime object of every texture generator: it owns the generator clone, a row of quad
// batches the clone fills every frame, and the rectangle each filled quad covers. Update,
// draw and the layer question go to the generator.
#include <cstdint>
#include <memory>
#include <vector>

#include "framework/params/scaled_params.h"
#include "player/objects/render_obj.h"
#include "player/render/simple_mesh.h"
#include "sprites/generators/particle_generator.h"
#include "sprites/generators/quad_vertices.h"

using GeneratorBatch = DS_IndexedMesh<DX_V::PCT>;

class DS_ParticlesObj : public DS_ABObj {
public:
    // Quads one batch holds at most.
    static constexpr std::uint64_t kMaxQuadsPerBatch = 65536;

    // Takes the clone and attaches it: textures, effect and batches.
    explicit DS_ParticlesObj(std::unique_ptr<DS_ParticleGenerator> clone);

    void Draw(DS_ABRender& renderer) override { generator_->Draw(renderer, *this); }
    // The layer the generator's draw reads the picture below from, none while disabled.
    int LayerCount() override { return enabled && generator_->NeedsBackground() ? 1 : 0; }
    void Update(float t) override { generator_->Update(t, *this); }
    bool HitTest(int x, int y) override { return generator_->HitTest(x, y); }
    bool AddCoveredRect(CoveredRectList& rects) override { return AddCoveredRects(rects); }

    // ---- batches
    // New batches have no buffers and a count of 0.
    void SetBatchCount(std::size_t n);
    std::size_t BatchCount() const { return batches_.size(); }
    // Batch i draws n quads (capped); its buffers grow when they hold fewer, never shrink.
    void SetQuadCount(std::size_t i, std::uint64_t n);
    // Whether batch i exists and its whole vertex buffer is now locked.
    bool LockBatch(std::size_t i);
    void UnlockBatch(std::size_t i);
    // Quad j of locked batch i, and the rectangle it covers.
    void SetQuad(std::size_t i, std::size_t j, const GeneratorQuad& quad);
    // The particle's axis-aligned quad of side channel 1 x size, alpha channel 2 x alpha x
    // the colour's translucency byte / 255.
    void AddParticleQuad(std::size_t i, std::size_t j, const GeneratorParticle& p, float size, float alpha,
                         const ColorTranslucency& colour);
    // Into batch 0: the quad turned by channel 4, sides channel 1 x size x and size y.
    void AddRotatedParticleQuad(std::size_t j, const GeneratorParticle& p, float sizeX, float sizeY, float alpha,
                                const ColorTranslucency& colour);
    // Every stored rectangle, batch by batch; answers false.
    bool AddCoveredRects(CoveredRectList& rects) const;

    GeneratorBatch& Batch(std::size_t i) { return *batches_[i]; }
    std::uint32_t QuadCount(std::size_t i) const { return i < counts_.size() ? counts_[i] : 0u; }
    DS_ParticleGenerator& Generator() { return *generator_; }

private:
    std::vector<std::unique_ptr<GeneratorBatch>> batches_;
    std::vector<std::vector<CoveredRect>> rects_;
    DS_ParticleGenerator* generator_;
    std::vector<std::uint32_t> counts_;
};

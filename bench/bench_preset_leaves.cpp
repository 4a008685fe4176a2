// Leaf particles built per second on one core: a preset-tree leaf of 10,000 particles, pivoted,
// stretched along a turned axis and cut from atlas cells, built by BuildVertices into its draw
// item, as a ratio to the baseline, a plain loop doing the same arithmetic per particle (the
// stretch draw, the pivot, stretch and rotation matrix, four corners placed and taken through
// the world matrix, colour and cell coordinates) into an array.
#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

#include "headless_device.h"
#include "particles/trees/preset_leaf.h"
#include "particles/trees/preset_tree.h"
#include "platform/win32/crt_rand.h"
#include "player/render/render_device.h"

namespace {

// Builds one lazily created Scene: a 256 by 256 headless device, a mesh with one draw item, and a
// leaf holding 10,000 particles. The baseline reads the leaf's QuadSetup and repeats the
// per-particle vertex arithmetic into a plain array. The other benchmark calls BuildVertices into
// the mesh. Both skip when the device could not be made, which they detect by a null mesh.
constexpr int kParticles = 10000;

struct Scene {
    ComPtr<IDirect3D9> d3d;
    ComPtr<IDirect3DDevice9> device;
    std::unique_ptr<ZQI_PtclSys_Mesh> mesh;
    ZQI_PSTree_Leaf leaf;

    Scene()
    {
        // On failure the constructor returns before the mesh is made, and mesh == nullptr is the
        // signal both benchmarks test.
        device = CreateHeadlessBenchDevice(d3d, 256, 256);
        if (!device) return;
        SetRenderDevice(device.Get());
        mesh = std::make_unique<ZQI_PtclSys_Mesh>(std::make_unique<ZQI_PSTree_Root>());
        mesh->items.resize(1);
        leaf.geometry = DS_SafePtr<ZQI_PtclSys_Geometry>(new ZQI_PtclSys_Geometry());
        TextureFrameSet set;
        set.aspect = 0.5f;
        leaf.texture.frames.push_back(set);
        leaf.quadSize.Assign(16u);
        leaf.pivotX.Set(80u, nullptr);
        leaf.stretch.pair.value.Set(150u, nullptr);
        leaf.stretch.pair.jitter.Set(20u, nullptr);
        leaf.stretchDirection.Set(30u, nullptr);
        leaf.stretchDirection.UpdateVectors();
        for (int i = 0; i < kParticles; ++i) {
            // The particles sit 6 units apart on a 100-wide grid, for example i = 250 at (60, 12,
            // 0), and each is rotated by i x 0.01 radians about Z.
            DS_SafePtr<Particle> p(new Particle(D3DXVECTOR3(float(i % 100) * 6.0f, float(i / 100) * 6.0f, 0.0f)));
            D3DXMatrixRotationZ(&p->rotation, float(i) * 0.01f);
            p->vectors[kVectorColour] = D3DXVECTOR3(255.0f, 200.0f, 100.0f);
            // Each particle uses a half-by-half atlas cell, with the u offset alternating between
            // 0 and 0.5.
            p->atlasCellSize[0] = p->atlasCellSize[1] = 0.5f;
            p->atlasCellOffset[0] = float(i % 2) * 0.5f;
            leaf.geometry->particles.push_back(p);
        }
    }
    ~Scene()
    {
        // The mesh is released while the render device is still set, and only then is the device
        // cleared.
        mesh.reset();
        SetRenderDevice(nullptr);
    }
};

Scene& TheScene()
{
    static Scene scene;
    return scene;
}

void BM_Baseline_PlainLeafQuadLoop(benchmark::State& state)
{
    Scene& scene = TheScene();
    if (!scene.mesh) return state.SkipWithError("no device");
    const ZQI_PSTree_Leaf& leaf = scene.leaf;
    const LeafQuadSetup setup = leaf.QuadSetup();
    std::vector<DX_V::PCT> quads(4 * std::size_t(kParticles));
    for (auto _ : state) {
        DX_V::PCT* v = quads.data();
        for (const DS_SafePtr<Particle>& particle : leaf.geometry->particles) {
            const Particle& p = *particle;
            // Alpha is clamped to 1 and scaled by alphaByte. It goes in the top byte, and the
            // colour vector (255, 200, 100) fills the lower bytes as 0xFFC864.
            const float alpha = std::min(p.channels[kChannelAlpha], 1.0f) * setup.alphaByte;
            const std::uint32_t colour = std::uint32_t(alpha) << 24 | std::uint32_t(p.vectors[kVectorColour].x) << 16 |
                                         std::uint32_t(p.vectors[kVectorColour].y) << 8 |
                                         std::uint32_t(p.vectors[kVectorColour].z);
            const float size = setup.size, k = setup.cellAspect;
            D3DXMATRIX m, stretch;
            D3DXMatrixTranslation(&m, -size * setup.pivotX, -size * k * setup.pivotY, 0.0f);
            // There is one random draw per particle, so crt::rand runs inside the timed loop. With
            // a jitter of 0.2 and r = 0.5, s = (0.2 + 0.8 x 0.5) x stretchValue = 0.6 x
            // stretchValue.
            const float r = static_cast<float>(crt::rand()) / 32767.0f;
            const float s = (setup.stretchJitter + (1.0f - setup.stretchJitter) * r) * setup.stretchValue;
            D3DXMatrixScaling(&stretch, setup.stretchGraph->Evaluate(p.channels[kChannelLife]) * s, 1.0f, 1.0f);
            // The order is the pivot translation, then the stretch along X inside the turned frame
            // (turn, scale, turn back), then the particle's rotation.
            m = m * (setup.stretchTurn * stretch * setup.stretchTurnBack) * p.rotation;
            const float hw = size * 0.5f, hh = size * k * 0.5f;
            // Corners run top-left, bottom-left, top-right, bottom-right, and us and vs give each
            // corner the matching cell coordinates.
            const D3DXVECTOR3 corners[4] = {{-hw, hh, 0.0f}, {-hw, -hh, 0.0f}, {hw, hh, 0.0f}, {hw, -hh, 0.0f}};
            const float us[4] = {0.0f, 0.0f, setup.uExtent, setup.uExtent};
            const float vs[4] = {setup.vExtent, 0.0f, setup.vExtent, 0.0f};
            for (int c = 0; c < 4; ++c) {
                D3DXVECTOR3 at;
                D3DXVec3TransformCoord(&at, &corners[c], &m);
                // The corner is placed at the particle's position before it goes through the chain
                // matrix.
                at += p.Position();
                D3DXVec3TransformCoord(&at, &at, &p.chain);
                v[c] = {at.x, at.y, at.z, colour, us[c] * p.atlasCellSize[0] + p.atlasCellOffset[0],
                        vs[c] * p.atlasCellSize[1] + p.atlasCellOffset[1]};
            }
            // Four vertices per particle fill exactly the 4 x kParticles array.
            v += 4;
        }
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations() * kParticles);
}

void BM_LeafBuildVertices(benchmark::State& state)
{
    Scene& scene = TheScene();
    if (!scene.mesh) return state.SkipWithError("no device");
    for (auto _ : state) {
        // index starts at 0 on every iteration, so each timed build begins from the same start.
        int index = 0;
        scene.leaf.BuildVertices(*scene.mesh, index);
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations() * kParticles);
}

BENCHMARK(BM_Baseline_PlainLeafQuadLoop);
BENCHMARK(BM_LeafBuildVertices);

}  // namespace

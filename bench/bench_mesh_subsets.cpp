// Drawing a mesh subset by subset, as 3D text draws one subset per letter, on the headless
// device with every draw refused by the program source (so only the CPU side is measured):
// - baseline: a mesh of one face drawn 10 000 times;
// - a mesh of 10 000 faces, each its own subset, each subset drawn once.
// Each reports its time over the baseline's as "baselines".
#include <benchmark/benchmark.h>

#include <chrono>

#include "headless_device.h"
#include "platform/d3d9/draw_hook.h"
#include "platform/d3dx9/mesh/d3dx9_mesh.h"

namespace {

constexpr DWORD kFaces = 10000;

class RefuseAll final : public d3d9gl::DrawProgramSource {
public:
    const d3d9gl::FixedFunctionProgram* ProgramFor(const d3d9gl::FixedFunctionKey&) override { return nullptr; }
};

struct Scene {
    ComPtr<IDirect3D9> d3d;
    ComPtr<IDirect3DDevice9> device;
    RefuseAll refuse;
    double baselineSeconds = 0.0;

    Scene()
    {
        device = CreateHeadlessBenchDevice(d3d, 64, 48);
        if (device) d3d9gl::SetDrawProgramSource(device.Get(), &refuse);
    }
};

Scene& TheScene()
{
    static Scene scene;
    return scene;
}

// Faces over one triangle: kFaces of them, face f of attribute f + 1, or one of attribute 0.
ComPtr<ID3DXMesh> MakeMesh(IDirect3DDevice9* device, bool perFace)
{
    const DWORD faces = perFace ? kFaces : 1;
    ComPtr<ID3DXMesh> mesh;
    if (FAILED(D3DXCreateMeshFVF(faces, 3, D3DXMESH_MANAGED, D3DFVF_XYZ, device, mesh.ReleaseAndGetAddressOf())))
        return {};
    void* indices = nullptr;
    mesh->LockIndexBuffer(0, &indices);
    for (DWORD i = 0; i < faces * 3; ++i) static_cast<WORD*>(indices)[i] = WORD(i % 3);
    mesh->UnlockIndexBuffer();
    DWORD* attributes = nullptr;
    mesh->LockAttributeBuffer(0, &attributes);
    for (DWORD f = 0; f < faces; ++f) attributes[f] = perFace ? f + 1 : 0;
    mesh->UnlockAttributeBuffer();
    return mesh;
}

void Measure(benchmark::State& state, bool perFace)
{
    Scene& s = TheScene();
    if (!s.device) return state.SkipWithError("no device");
    ComPtr<ID3DXMesh> mesh = MakeMesh(s.device.Get(), perFace);
    if (!mesh) return state.SkipWithError("no mesh");
    double total = 0.0;
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        s.device->BeginScene();
        for (DWORD f = 0; f < kFaces; ++f) mesh->DrawSubset(perFace ? f + 1 : 0);
        s.device->EndScene();
        total += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    }
    const double each = total / double(state.iterations());
    if (!perFace) s.baselineSeconds = each;
    if (s.baselineSeconds > 0.0) state.counters["baselines"] = each / s.baselineSeconds;
}

void BM_OneFaceDrawn10000Times(benchmark::State& state) { Measure(state, false); }
BENCHMARK(BM_OneFaceDrawn10000Times)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_10000SubsetsOfOneFaceEach(benchmark::State& state) { Measure(state, true); }
BENCHMARK(BM_10000SubsetsOfOneFaceEach)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace

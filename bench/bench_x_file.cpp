// The .x reader (its child process included) on a binary square of two triangles, against the
// same square whose second face states 2^32 - 1 corners: the same bytes but one count, which
// the parser fills from nothing until the child's memory budget ends it.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <vector>

#include "../tests/platform/d3dx9/mesh/x_binary_writer.h"
#include "platform/d3dx9/mesh/x_file_reader.h"

namespace {

void BM_ReadXFile(benchmark::State& state)
{
    const std::vector<std::uint8_t> bytes = xtest::SquareMesh(state.range(0) ? 0xFFFFFFFFu : 3u);
    const bool wantMesh = !state.range(0);
    for (auto _ : state) {
        d3dx_mesh::XMeshData mesh;
        if (d3dx_mesh::ReadXFile(bytes, 0xFFFF, mesh) != wantMesh) return state.SkipWithError("unexpected outcome");
        benchmark::DoNotOptimize(mesh);
    }
}
BENCHMARK(BM_ReadXFile)->ArgName("hostile")->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace

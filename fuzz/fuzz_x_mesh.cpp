// .x meshes come with projects and modules: no input may crash the reader, and what it
// returns must name only its own vertices. The parser runs in a child process that may
// well ask for gigabytes before it fails; the fuzzer's allocation limit stops such a child
// at once (before it touches the memory) and leaves an "oom-" file for it, so unless told
// otherwise this target keeps its files in a folder of its own under the temporary folder.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <span>
#include <string>
#include <vector>

#include <unistd.h>

#include "platform/d3dx9/mesh/mesh_topology.h"
#include "platform/d3dx9/mesh/x_file_reader.h"

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv)
{
    static std::string prefix;
    char folder[] = "/tmp/morvelin_fuzz_x_mesh_XXXXXX";
    if (!mkdtemp(folder)) return 0;
    prefix = std::string("-artifact_prefix=") + folder + "/";
    // Later flags win: one given on the command line still decides.
    static std::vector<char*> args;
    args.assign(*argv, *argv + *argc);
    args.insert(args.begin() + 1, prefix.data());
    args.push_back(nullptr);
    *argc += 1;
    *argv = args.data();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    d3dx_mesh::XMeshData mesh;
    if (!d3dx_mesh::ReadXFile(std::span<const std::uint8_t>(data, size), 0xFFFF, mesh)) return 0;
    if (mesh.indices.size() != mesh.attributes.size() * 3 || mesh.vertices.size() > 0xFFFF) std::abort();
    for (std::uint32_t index : mesh.indices) {
        if (index >= mesh.vertices.size()) std::abort();
    }
    std::vector<D3DXVECTOR3> positions;
    for (const auto& v : mesh.vertices) positions.emplace_back(v.position[0], v.position[1], v.position[2]);
    const std::vector<DWORD> adjacency = d3dx_mesh::FaceAdjacency(mesh.indices, d3dx_mesh::SamePositionReps(positions));
    for (DWORD neighbour : adjacency) {
        if (neighbour != D3DX_UNUSED_ADJACENCY && neighbour >= mesh.attributes.size()) std::abort();
    }
    const d3dx_mesh::MeshOrder order = d3dx_mesh::PlanMeshOrder(
        D3DXMESHOPT_COMPACT | D3DXMESHOPT_ATTRSORT, mesh.attributes, mesh.indices, DWORD(mesh.vertices.size()));
    if (order.faceRemap.size() != mesh.attributes.size() || order.vertexRemap.size() > mesh.vertices.size()) std::abort();
    return 0;
}

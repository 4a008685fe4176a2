// .x meshes come with projects and modules: no input may crash the reader, and what it
// returns must name only its own vertices.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <span>

#include "platform/d3dx9/mesh/mesh_topology.h"
#include "platform/d3dx9/mesh/x_file_reader.h"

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

/*
 * Turns an .x file into a D3DX mesh. D3DXLoadMeshFromXW reads the whole file, found through its
 * stored Windows path, into memory and passes it to D3DXLoadMeshFromXInMemory. That function
 * parses it with ReadXFile into XMeshData and creates a mesh whose vertex format holds only the
 * elements the file has. FillMesh then copies in the vertices, indices and per-face attributes.
 * The optional adjacency, material and effect-instance buffers are built in ComPtrs and detached
 * to the caller only after every step has succeeded, so an early return releases whatever was
 * already made.
 */
#include <cstring>
#include <filesystem>
#include <fstream>
#include <vector>

#include "platform/d3dx9/mesh/d3dx9_mesh.h"
#include "platform/d3dx9/mesh/mesh_topology.h"
#include "platform/d3dx9/mesh/x_file_reader.h"
#include "platform/win32/windows_paths.h"

namespace {

// Specular and emissive arrive as three floats, so the alpha is passed in separately; the caller
// always passes 1.
D3DCOLORVALUE Colour(const float* rgb, float alpha) { return {rgb[0], rgb[1], rgb[2], alpha}; }

// One block: the material array, then each texture name it points at.
HRESULT MakeMaterials(const std::vector<d3dx_mesh::XMaterial>& materials, ID3DXBuffer** out)
{
    // Room for the table plus each non-empty name and its terminator, e.g. two materials, one
    // naming "a.png": 2 * sizeof(D3DXMATERIAL) + 6 bytes.
    size_t size = materials.size() * sizeof(D3DXMATERIAL);
    for (const auto& m : materials) size += m.textureFile.empty() ? 0 : m.textureFile.size() + 1;
    HRESULT hr = D3DXCreateBuffer(DWORD(size), out);
    if (FAILED(hr)) return hr;
    auto* table = static_cast<D3DXMATERIAL*>((*out)->GetBufferPointer());
    // Names are packed right after the table, so each pTextureFilename points into this same
    // buffer and stays valid as long as the buffer does.
    auto* text = reinterpret_cast<char*>(table + materials.size());
    for (size_t i = 0; i < materials.size(); ++i) {
        const d3dx_mesh::XMaterial& m = materials[i];
        D3DXMATERIAL& d = table[i];
        // Value-initialising leaves pTextureFilename null for untextured materials and zeroes the
        // fields the file does not supply, such as Ambient.
        d = D3DXMATERIAL{};
        d.MatD3D.Diffuse = {m.diffuse[0], m.diffuse[1], m.diffuse[2], m.diffuse[3]};
        d.MatD3D.Specular = Colour(m.specular, 1);
        d.MatD3D.Emissive = Colour(m.emissive, 1);
        d.MatD3D.Power = m.power;
        if (!m.textureFile.empty()) {
            std::memcpy(text, m.textureFile.c_str(), m.textureFile.size() + 1);
            d.pTextureFilename = text;
            text += m.textureFile.size() + 1;
        }
    }
    return D3D_OK;
}

// Writes each vertex as position, then normal, then UV, keeping only those the mesh's FVF has.
// This matches the order of the format built by the loader.
HRESULT FillMesh(const d3dx_mesh::XMeshData& data, ID3DXMesh* mesh)
{
    const DWORD fvf = mesh->GetFVF();
    const UINT stride = mesh->GetNumBytesPerVertex();
    void* bytes = nullptr;
    // The vertex buffer is unlocked before the index buffer is locked; a failed lock returns
    // without unlocking anything.
    if (FAILED(mesh->LockVertexBuffer(0, &bytes))) return D3DERR_INVALIDCALL;
    for (size_t v = 0; v < data.vertices.size(); ++v) {
        auto* at = static_cast<BYTE*>(bytes) + v * stride;
        std::memcpy(at, data.vertices[v].position, 12);
        at += 12;
        if (fvf & D3DFVF_NORMAL) std::memcpy(at, data.vertices[v].normal, 12), at += 12;
        if (fvf & D3DFVF_TEX1) std::memcpy(at, data.vertices[v].uv, 8);
    }
    mesh->UnlockVertexBuffer();
    // Index width follows the mesh options. For 16-bit meshes the loader caps the vertex count at
    // 0xFFFF, so the WORD cast below is meant to hold every index.
    const bool wide = mesh->GetOptions() & D3DXMESH_32BIT;
    if (FAILED(mesh->LockIndexBuffer(0, &bytes))) return D3DERR_INVALIDCALL;
    for (size_t i = 0; i < data.indices.size(); ++i) {
        if (wide) {
            std::memcpy(static_cast<BYTE*>(bytes) + i * 4, &data.indices[i], 4);
        } else {
            const WORD index = WORD(data.indices[i]);
            std::memcpy(static_cast<BYTE*>(bytes) + i * 2, &index, 2);
        }
    }
    mesh->UnlockIndexBuffer();
    DWORD* attributes = nullptr;
    if (FAILED(mesh->LockAttributeBuffer(0, &attributes))) return D3DERR_INVALIDCALL;
    // One DWORD per face; the mesh was created with data.attributes.size() faces, so the copy
    // fills the attribute buffer exactly.
    std::memcpy(attributes, data.attributes.data(), data.attributes.size() * sizeof(DWORD));
    mesh->UnlockAttributeBuffer();
    return D3D_OK;
}

// Positions are compared exactly through SamePositionReps, so faces meeting at a point through
// separate vertex copies (split for normals or UVs) still count as neighbours. The result is three
// DWORDs per face.
HRESULT MakeAdjacency(const d3dx_mesh::XMeshData& data, ID3DXBuffer** out)
{
    std::vector<D3DXVECTOR3> positions;
    positions.reserve(data.vertices.size());
    for (const auto& v : data.vertices) positions.emplace_back(v.position[0], v.position[1], v.position[2]);
    const std::vector<DWORD> adjacency =
        d3dx_mesh::FaceAdjacency(data.indices, d3dx_mesh::SamePositionReps(positions));
    HRESULT hr = D3DXCreateBuffer(DWORD(adjacency.size() * sizeof(DWORD)), out);
    if (SUCCEEDED(hr)) std::memcpy((*out)->GetBufferPointer(), adjacency.data(), adjacency.size() * sizeof(DWORD));
    return hr;
}

// One value-initialised instance per material: no effect file name and no defaults.
HRESULT MakeEffectInstances(size_t count, ID3DXBuffer** out)
{
    HRESULT hr = D3DXCreateBuffer(DWORD(count * sizeof(D3DXEFFECTINSTANCE)), out);
    if (FAILED(hr)) return hr;
    auto* instances = static_cast<D3DXEFFECTINSTANCE*>((*out)->GetBufferPointer());
    for (size_t i = 0; i < count; ++i) instances[i] = D3DXEFFECTINSTANCE{};
    return D3D_OK;
}

}  // namespace

HRESULT D3DXLoadMeshFromXInMemory(LPCVOID memory, DWORD size, DWORD options, IDirect3DDevice9* device,
                                  ID3DXBuffer** adjacency, ID3DXBuffer** materials, ID3DXBuffer** effectInstances,
                                  DWORD* numMaterials, ID3DXMesh** mesh)
{
    // The mesh pointer is required; every other out parameter is cleared first, so after any later
    // failure the caller sees nulls and a zero count.
    if (!mesh) return D3DERR_INVALIDCALL;
    *mesh = nullptr;
    for (ID3DXBuffer** out : {adjacency, materials, effectInstances}) {
        if (out) *out = nullptr;
    }
    if (numMaterials) *numMaterials = 0;
    if (!memory || !size || !device) return D3DERR_INVALIDCALL;

    d3dx_mesh::XMeshData data;
    // Without D3DXMESH_32BIT the reader refuses more than 0xFFFF vertices, so a file with 70000
    // vertices returns E_FAIL here.
    const size_t maxVertices = (options & D3DXMESH_32BIT) ? 0xFFFFFFFFu : 0xFFFFu;
    if (!d3dx_mesh::ReadXFile({static_cast<const std::uint8_t*>(memory), size}, maxVertices, data)) return E_FAIL;

    // Position is always present; normals and one UV set are added only when the file had them.
    const DWORD fvf = D3DFVF_XYZ | (data.hasNormals ? D3DFVF_NORMAL : 0) | (data.hasUv ? D3DFVF_TEX1 : 0);
    ComPtr<ID3DXMesh> made;
    HRESULT hr = D3DXCreateMeshFVF(DWORD(data.attributes.size()), DWORD(data.vertices.size()), options, fvf, device,
                                   made.ReleaseAndGetAddressOf());
    // If creation fails, its own HRESULT is returned; if FillMesh fails, it returns
    // D3DERR_INVALIDCALL.
    if (FAILED(hr) || FAILED(hr = FillMesh(data, made.Get()))) return hr;

    ComPtr<ID3DXBuffer> adjacencyBuffer, materialBuffer, instanceBuffer;
    // Each extra buffer is built only when the caller asked for it.
    if (adjacency && FAILED(hr = MakeAdjacency(data, adjacencyBuffer.ReleaseAndGetAddressOf()))) return hr;
    if (materials && FAILED(hr = MakeMaterials(data.materials, materialBuffer.ReleaseAndGetAddressOf()))) return hr;
    if (effectInstances &&
        FAILED(hr = MakeEffectInstances(data.materials.size(), instanceBuffer.ReleaseAndGetAddressOf()))) {
        return hr;
    }
    // Ownership passes to the caller only here, after all the buffers exist.
    if (adjacency) *adjacency = adjacencyBuffer.Detach();
    if (materials) *materials = materialBuffer.Detach();
    if (effectInstances) *effectInstances = instanceBuffer.Detach();
    if (numMaterials) *numMaterials = DWORD(data.materials.size());
    *mesh = made.Detach();
    return D3D_OK;
}

HRESULT D3DXLoadMeshFromXW(LPCWSTR filename, DWORD options, IDirect3DDevice9* device, ID3DXBuffer** adjacency,
                           ID3DXBuffer** materials, ID3DXBuffer** effectInstances, DWORD* numMaterials,
                           ID3DXMesh** mesh)
{
    if (mesh) *mesh = nullptr;
    if (!filename || !mesh) return D3DERR_INVALIDCALL;
    // The size is checked before reading, so a file over kMaxXFileBytes is never loaded, and an
    // error from file_size also fails.
    const std::optional<std::filesystem::path> file = win32::ResolveStoredPath(filename);
    std::error_code error;
    if (!file || std::filesystem::file_size(*file, error) > d3dx_mesh::kMaxXFileBytes || error) return E_FAIL;
    std::ifstream in(*file, std::ios::binary);
    std::vector<char> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    // An unreadable or empty file fails here rather than reaching the parser.
    if (bytes.empty()) return E_FAIL;
    return D3DXLoadMeshFromXInMemory(bytes.data(), DWORD(bytes.size()), options, device, adjacency, materials,
                                     effectInstances, numMaterials, mesh);
}

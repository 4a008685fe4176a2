/*
 * Turns .x mesh data, from memory or a file, into device buffers for drawing. Loading goes through
 * Finish, which rejects failed loads and a zero stride. MakeMesh then clones the mesh to a
 * position-normal-texture layout, recomputes its normals and optimises it. TakeBuffers copies the
 * indices and vertices into new managed buffers and computes the bounding sphere. Any failure
 * resets the output to an empty MeshBuffers, releasing buffers already made.
 */
#include "player/resources/mesh_loading.h"

#include <algorithm>
#include <cstring>

#include "platform/d3dx9/mesh/d3dx9_mesh.h"
#include "player/render/render_device.h"

namespace {

// Position (12 bytes), normal (12) and one 2D texture coordinate (8) make 32 bytes per vertex,
// matching kMeshVertexStride.
constexpr DWORD kMeshFvf = D3DFVF_XYZ | D3DFVF_NORMAL | D3DFVF_TEX1;

// The clone's indices and vertices into new managed buffers, and its bounding sphere.
bool TakeBuffers(ID3DXMesh* clone, UINT stride, MeshBuffers& mesh)
{
    IDirect3DDevice9* device = GetRenderDevice();
    mesh.vertexCount = clone->GetNumVertices();
    mesh.faceCount = clone->GetNumFaces();
    const UINT cloneStride = clone->GetNumBytesPerVertex();

    // Three 16-bit indices per face: 100 faces take 600 bytes, since the mesh was loaded without
    // 32-bit indices.
    const UINT indexBytes = mesh.faceCount * 6;
    void* from = nullptr;
    void* to = nullptr;
    if (FAILED(device->CreateIndexBuffer(indexBytes, D3DUSAGE_WRITEONLY, D3DFMT_INDEX16, D3DPOOL_MANAGED,
                                         mesh.indexBuffer.ReleaseAndGetAddressOf(), nullptr)))
        return false;
    if (FAILED(clone->LockIndexBuffer(D3DLOCK_READONLY, &from))) return false;
    if (SUCCEEDED(mesh.indexBuffer->Lock(0, indexBytes, &to, 0))) {
        std::memcpy(to, from, indexBytes);
        mesh.indexBuffer->Unlock();
    }
    clone->UnlockIndexBuffer();

    // A stride wider than the clone's vertices would read past them: the rest stays zero.
    const UINT vertexBytes = mesh.vertexCount * stride;
    if (FAILED(device->CreateVertexBuffer(vertexBytes, D3DUSAGE_WRITEONLY, 0, D3DPOOL_MANAGED,
                                          mesh.vertexBuffer.ReleaseAndGetAddressOf(), nullptr)))
        return false;
    if (FAILED(clone->LockVertexBuffer(D3DLOCK_READONLY, &from))) return false;
    if (SUCCEEDED(mesh.vertexBuffer->Lock(0, vertexBytes, &to, 0))) {
        std::memset(to, 0, vertexBytes);
        // With 10 vertices, stride 40 and a clone stride of 32, the buffer holds 400 bytes: the
        // first 320 are copied and the last 80 stay zero.
        std::memcpy(to, from, std::min(vertexBytes, mesh.vertexCount * cloneStride));
        mesh.vertexBuffer->Unlock();
    }
    D3DXVECTOR3 centre(0, 0, 0);
    // The sphere comes from the clone's still-locked vertices, read at the clone's own stride.
    D3DXComputeBoundingSphere(static_cast<const D3DXVECTOR3*>(from), mesh.vertexCount, cloneStride, &centre,
                              &mesh.boundRadius);
    clone->UnlockVertexBuffer();
    mesh.boundCentreX = centre.x;
    mesh.boundCentreY = centre.y;
    mesh.boundCentreZ = centre.z;
    return true;
}

// Clone to the drawn layout, recompute its normals, sort and compact it, then take its buffers.
bool MakeMesh(ID3DXMesh* loaded, ID3DXBuffer* adjacency, UINT stride, MeshBuffers& mesh)
{
    ComPtr<ID3DXMesh> clone;
    IDirect3DDevice9* device = GetRenderDevice();
    if (FAILED(loaded->CloneMeshFVF(D3DXMESH_SYSTEMMEM, kMeshFvf, device, clone.ReleaseAndGetAddressOf())))
        return false;
    // Normals are recomputed from the geometry, replacing any the file carried.
    D3DXComputeNormals(clone.Get(), nullptr);
    const DWORD* faceAdjacency = adjacency ? static_cast<const DWORD*>(adjacency->GetBufferPointer()) : nullptr;
    // Compacting drops unused vertices, attribute sorting groups faces by attribute, and
    // vertex-cache ordering reorders faces for reuse.
    clone->OptimizeInplace(D3DXMESHOPT_COMPACT | D3DXMESHOPT_ATTRSORT | D3DXMESHOPT_VERTEXCACHE, faceAdjacency, nullptr,
                           nullptr, nullptr);
    return TakeBuffers(clone.Get(), stride, mesh);
}

bool Finish(HRESULT loadResult, ID3DXMesh* loaded, ID3DXBuffer* adjacency, UINT stride, MeshBuffers& mesh)
{
    // Reset first, so every false result leaves no buffers and zero counts.
    mesh = MeshBuffers{};
    if (FAILED(loadResult) || !loaded || stride == 0) return false;
    if (MakeMesh(loaded, adjacency, stride, mesh)) return true;
    // MakeMesh may have made buffers before failing; resetting releases them.
    mesh = MeshBuffers{};
    return false;
}

}  // namespace

bool LoadMeshFromMemory(const void* bytes, UINT size, UINT stride, MeshBuffers& mesh)
{
    ComPtr<ID3DXMesh> loaded;
    ComPtr<ID3DXBuffer> adjacency, materials, effects;
    DWORD materialCount = 0;
    // Null bytes or a size of 0 skip the loader and count as a failed load.
    const HRESULT hr = bytes && size ? D3DXLoadMeshFromXInMemory(bytes, size, D3DXMESH_SYSTEMMEM, GetRenderDevice(),
                                                                 adjacency.ReleaseAndGetAddressOf(),
                                                                 materials.ReleaseAndGetAddressOf(),
                                                                 effects.ReleaseAndGetAddressOf(), &materialCount,
                                                                 loaded.ReleaseAndGetAddressOf())
                                     : E_FAIL;
    return Finish(hr, loaded.Get(), adjacency.Get(), stride, mesh);
}

bool LoadMeshFromFile(const zqi_string& path, UINT stride, MeshBuffers& mesh)
{
    ComPtr<ID3DXMesh> loaded;
    ComPtr<ID3DXBuffer> adjacency, materials, effects;
    DWORD materialCount = 0;
    const HRESULT hr = D3DXLoadMeshFromXW(path.c_str(), D3DXMESH_SYSTEMMEM, GetRenderDevice(),
                                          adjacency.ReleaseAndGetAddressOf(), materials.ReleaseAndGetAddressOf(),
                                          effects.ReleaseAndGetAddressOf(), &materialCount,
                                          loaded.ReleaseAndGetAddressOf());
    return Finish(hr, loaded.Get(), adjacency.Get(), stride, mesh);
}

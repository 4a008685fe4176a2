/*
 * Reads, writes and checks the stored mesh of the 3D text, and turns it into a device mesh.
 * Reading validates the counts against the bytes left in the archive before sizing any block.
 * Drawable then decides whether the blocks fit a 16-bit-index mesh. BuildTextMesh creates the mesh
 * only in that case and copies each block in through its own lock.
 */
#include "objects/text_3d_mesh.h"

#include <cstring>

#include "framework/archive/archive.h"

namespace {

// Index and attribute bytes stored per face: three 16-bit indices and a 32-bit id.
constexpr std::uint64_t kFaceBytes = 3 * 2 + 4;

// Runs the given unlock when the block ends, so every buffer locked below is unlocked again.
template <class Unlock>
class LockGuard {
public:
    explicit LockGuard(Unlock unlock) : unlock_(unlock) {}
    ~LockGuard() { unlock_(); }

private:
    Unlock unlock_;
};

}  // namespace

bool StoredTextMesh::Drawable() const
{
    // At most 0xFFFF vertices, because each index is stored in 16 bits.
    if (faces <= 0 || vertices <= 0 || vertices > 0xFFFF) return false;
    // A 32-bit-index mesh would expect twice the index bytes that are stored.
    if (std::uint32_t(options) & D3DXMESH_32BIT) return false;
    const UINT stride = D3DXGetFVFVertexSize(DWORD(fvf));
    // The stored size per vertex must match the format's, so the vertex bytes fill the device
    // buffer exactly.
    if (stride == 0 || std::int64_t(stride) != bytesPerVertex) return false;
    // Every index must name a stored vertex; one equal to the vertex count fails.
    for (std::uint16_t index : indices) {
        if (index >= vertices) return false;
    }
    return true;
}

void ReadStoredTextMesh(DS_IOF_Archive& ar, StoredTextMesh& mesh)
{
    mesh = StoredTextMesh{};
    mesh.faces = ar.ReadInt();
    mesh.vertices = ar.ReadInt();
    mesh.options = ar.ReadInt();
    mesh.fvf = ar.ReadInt();
    mesh.bytesPerVertex = ar.ReadInt();
    if (mesh.faces < 0 || mesh.vertices < 0 || mesh.bytesPerVertex < 0) throw DS_Error(u"3D text: negative mesh size");
    // The product is taken in 64 bits: V 100, B 32 and F 50 need 3200 + 500 = 3700 bytes.
    const std::uint64_t vertexBytes = std::uint64_t(mesh.vertices) * std::uint64_t(mesh.bytesPerVertex);
    ar.CheckCount(vertexBytes + kFaceBytes * std::uint64_t(mesh.faces), 1);
    // ReadBytes takes a 32-bit count.
    if (vertexBytes > 0xFFFFFFFFu) throw DS_Error(u"3D text: vertex block too large");
    mesh.vertexBytes.resize(vertexBytes);
    if (vertexBytes) ar.ReadBytes(std::uint32_t(vertexBytes), mesh.vertexBytes.data());
    mesh.indices.resize(std::size_t(mesh.faces) * 3);
    for (std::uint16_t& index : mesh.indices) {
        char16_t value = 0;
        // Each index is stored as a 16-bit wide character.
        ar.ReadWChar(value);
        index = std::uint16_t(value);
    }
    mesh.attributes.resize(std::size_t(mesh.faces));
    for (std::uint32_t& id : mesh.attributes) ar.ReadDword(id);
}

void WriteStoredTextMesh(DS_IOF_Archive& ar, const StoredTextMesh& mesh)
{
    ar.WriteInt(mesh.faces);
    ar.WriteInt(mesh.vertices);
    ar.WriteInt(mesh.options);
    ar.WriteInt(mesh.fvf);
    ar.WriteInt(mesh.bytesPerVertex);
    // An empty block writes nothing, matching Read, which skips ReadBytes for zero bytes.
    if (!mesh.vertexBytes.empty()) ar.WriteBytes(std::uint32_t(mesh.vertexBytes.size()), mesh.vertexBytes.data());
    for (std::uint16_t index : mesh.indices) ar.WriteWChar(char16_t(index));
    for (std::uint32_t id : mesh.attributes) ar.WriteDword(id);
}

ComPtr<ID3DXMesh> BuildTextMesh(const StoredTextMesh& stored, IDirect3DDevice9* device)
{
    if (!device || !stored.Drawable()) return {};
    ComPtr<ID3DXMesh> mesh;
    if (FAILED(D3DXCreateMeshFVF(DWORD(stored.faces), DWORD(stored.vertices), DWORD(stored.options),
                                 DWORD(stored.fvf), device, mesh.ReleaseAndGetAddressOf())))
        return {};
    void* data = nullptr;
    // A failed lock returns null, and the half-filled mesh is released with its ComPtr.
    if (FAILED(mesh->LockVertexBuffer(D3DLOCK_DISCARD, &data)) || !data) return {};
    {
        LockGuard unlock([&] { mesh->UnlockVertexBuffer(); });
        std::memcpy(data, stored.vertexBytes.data(), stored.vertexBytes.size());
    }
    if (FAILED(mesh->LockIndexBuffer(D3DLOCK_DISCARD, &data)) || !data) return {};
    {
        LockGuard unlock([&] { mesh->UnlockIndexBuffer(); });
        // faces x 3 sixteen-bit indices, the size of a 16-bit index buffer.
        std::memcpy(data, stored.indices.data(), stored.indices.size() * sizeof(std::uint16_t));
    }
    DWORD* ids = nullptr;
    if (FAILED(mesh->LockAttributeBuffer(D3DLOCK_DISCARD, &ids)) || !ids) return {};
    {
        LockGuard unlock([&] { mesh->UnlockAttributeBuffer(); });
        // One 32-bit id per face, the size of the attribute buffer.
        std::memcpy(ids, stored.attributes.data(), stored.attributes.size() * sizeof(std::uint32_t));
    }
    return mesh;
}

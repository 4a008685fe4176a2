/*
 * Implements ID3DXMesh on top of a device vertex buffer and index buffer. The per-face attribute
 * ids and the attribute table are kept in CPU vectors. Create validates the sizes and allocates
 * both buffers. DrawSubset binds them and draws precomputed runs of faces for one attribute id;
 * these runs are rebuilt lazily whenever the table or the attributes change. OptimizeInplace reads
 * the indices and plans a new face and vertex order with d3dx_mesh::PlanMeshOrder. Reorder then
 * rewrites the vertices, indices, attributes and table to follow that plan. CloneMeshFVF builds a
 * new mesh and copies the vertex elements that match, plus the indices, attributes and table.
 */
#include "platform/d3dx9/mesh/d3dx9_mesh.h"

#include <algorithm>
#include <cstring>
#include <new>
#include <vector>

#include "platform/d3d9/device_impl.h"
#include "platform/d3dx9/mesh/mesh_topology.h"

namespace {

// The system-memory bit takes precedence over the managed bit, so options with both select
// D3DPOOL_SYSTEMMEM. With neither bit set, the buffer goes to D3DPOOL_DEFAULT.
D3DPOOL PoolOf(DWORD options, DWORD systemBit, DWORD managedBit)
{
    if (options & systemBit) return D3DPOOL_SYSTEMMEM;
    if (options & managedBit) return D3DPOOL_MANAGED;
    return D3DPOOL_DEFAULT;
}

// Maps the two option bits to usage flags independently, so either flag, both or neither may be
// set.
DWORD UsageOf(DWORD options, DWORD writeOnlyBit, DWORD dynamicBit)
{
    return ((options & writeOnlyBit) ? D3DUSAGE_WRITEONLY : 0) | ((options & dynamicBit) ? D3DUSAGE_DYNAMIC : 0);
}

// A buffer lock released on scope exit.
template <class Buffer>
class Locked {
public:
    // Offset 0 with size 0 locks the whole buffer. A null buffer or a failed lock leaves data_
    // null, which callers see through Bytes() and the destructor uses to skip Unlock.
    Locked(Buffer* buffer, DWORD flags) : buffer_(buffer)
    {
        if (buffer_ && FAILED(buffer_->Lock(0, 0, &data_, flags))) data_ = nullptr;
    }
    ~Locked()
    {
        if (data_) buffer_->Unlock();
    }
    BYTE* Bytes() const { return static_cast<BYTE*>(data_); }

private:
    Buffer* buffer_;
    void* data_ = nullptr;
};

class Mesh final : public ComObject<ID3DXMesh> {
public:
    static HRESULT Create(DWORD numFaces, DWORD numVertices, DWORD options, DWORD fvf, IDirect3DDevice9* device,
                          ID3DXMesh** out)
    {
        // *out is cleared before validation, so every failure path below leaves the caller holding
        // null.
        if (!out) return D3DERR_INVALIDCALL;
        *out = nullptr;
        UINT stride = 0;
        // Only the stride is used here. A stride of 0 means the FVF describes no vertex data and
        // is rejected below.
        d3d9gl::DecodeFvf(fvf, &stride);
        const bool wide = options & D3DXMESH_32BIT;
        // Rejects meshes without a position. A 16-bit mesh is limited to 0xFFFF vertices because
        // each index must fit in a WORD. The two division checks keep numVertices * stride and
        // numFaces * 3 * index size within 32 bits; a face takes 3 * 4 = 12 bytes of indices when
        // wide and 3 * 2 = 6 otherwise.
        if (!device || numFaces == 0 || numVertices == 0 || stride == 0 || (fvf & D3DFVF_POSITION_MASK) == 0 ||
            (!wide && numVertices > 0xFFFF) || numVertices > 0xFFFFFFFFu / stride ||
            numFaces > 0xFFFFFFFFu / (wide ? 12 : 6)) {
            return D3DERR_INVALIDCALL;
        }
        // If Allocate fails, the early return drops mesh together with any buffers it already
        // made.
        ComPtr<Mesh> mesh = ComPtr<Mesh>::Attach(new (std::nothrow) Mesh(device, options, fvf, stride));
        if (!mesh) return E_OUTOFMEMORY;
        HRESULT hr = mesh->Allocate(numFaces, numVertices);
        if (FAILED(hr)) return hr;
        *out = mesh.Detach();
        return D3D_OK;
    }

    HRESULT DrawSubset(DWORD attribId) override
    {
        // Sets the FVF, stream 0 and the index buffer on every call, so drawing does not depend on
        // whatever device state an earlier draw left behind.
        device_->SetFVF(fvf_);
        device_->SetStreamSource(0, vertices_.Get(), 0, stride_);
        device_->SetIndices(indices_.Get());
        // Text meshes draw one subset per letter; the runs of every subset are found once,
        // not by a walk over every face (or table entry) per subset.
        if (runsStale_) BuildRuns();
        HRESULT result = D3D_OK;
        // lower_bound needs runs_ sorted by AttribId, which BuildRuns guarantees. An id with no
        // runs draws nothing and returns D3D_OK.
        auto run = std::lower_bound(runs_.begin(), runs_.end(), attribId,
                                    [](const D3DXATTRIBUTERANGE& r, DWORD id) { return r.AttribId < id; });
        for (; run != runs_.end() && run->AttribId == attribId; ++run) {
            // Base vertex 0, minimum index VertexStart, VertexCount vertices, and start index
            // FaceStart * 3. For example, a run with FaceStart 10 and FaceCount 4 draws indices 30
            // to 41.
            HRESULT hr = device_->DrawIndexedPrimitive(D3DPT_TRIANGLELIST, 0, run->VertexStart, run->VertexCount,
                                                       run->FaceStart * 3, run->FaceCount);
            // The remaining runs are still drawn after a failure; the last failure is the one
            // reported.
            if (FAILED(hr)) result = hr;
        }
        return result;
    }

    DWORD GetNumFaces() override { return numFaces_; }
    DWORD GetNumVertices() override { return numVertices_; }
    DWORD GetFVF() override { return fvf_; }
    DWORD GetNumBytesPerVertex() override { return stride_; }
    DWORD GetOptions() override { return options_; }
    HRESULT GetDevice(IDirect3DDevice9** device) override
    {
        if (!device) return D3DERR_INVALIDCALL;
        *device = ComPtr<IDirect3DDevice9>(device_).Detach();
        return D3D_OK;
    }

    // Create checks the new options and FVF again, so cloning a mesh of 70000 vertices without
    // D3DXMESH_32BIT fails before anything is copied.
    HRESULT CloneMeshFVF(DWORD options, DWORD fvf, IDirect3DDevice9* device, ID3DXMesh** clone) override
    {
        if (!clone) return D3DERR_INVALIDCALL;
        *clone = nullptr;
        ComPtr<ID3DXMesh> made;
        HRESULT hr = Create(numFaces_, numVertices_, options, fvf, device, made.ReleaseAndGetAddressOf());
        if (FAILED(hr)) return hr;
        auto* copy = static_cast<Mesh*>(made.Get());
        // Copies element by element because the target FVF may lay vertices out differently or
        // lack some elements.
        CopyVerticesTo(*copy);
        {
            // The indices are widened to 32 bits here and then written in the clone's own index
            // width.
            const std::vector<DWORD> indices = ReadIndices();
            copy->WriteIndices(indices);
        }
        // The clone's runs are built on its first draw, since runsStale_ starts true.
        copy->attributes_ = attributes_;
        copy->table_ = table_;
        *clone = made.Detach();
        return D3D_OK;
    }

    HRESULT GetVertexBuffer(IDirect3DVertexBuffer9** buffer) override
    {
        if (!buffer) return D3DERR_INVALIDCALL;
        *buffer = ComPtr<IDirect3DVertexBuffer9>(vertices_).Detach();
        return D3D_OK;
    }
    HRESULT GetIndexBuffer(IDirect3DIndexBuffer9** buffer) override
    {
        if (!buffer) return D3DERR_INVALIDCALL;
        *buffer = ComPtr<IDirect3DIndexBuffer9>(indices_).Detach();
        return D3D_OK;
    }
    HRESULT LockVertexBuffer(DWORD flags, LPVOID* data) override { return vertices_->Lock(0, 0, data, flags); }
    HRESULT UnlockVertexBuffer() override { return vertices_->Unlock(); }
    HRESULT LockIndexBuffer(DWORD flags, LPVOID* data) override { return indices_->Lock(0, 0, data, flags); }
    HRESULT UnlockIndexBuffer() override { return indices_->Unlock(); }

    // Call once with a null table to learn the count, then again with room for that many entries;
    // the copy writes all entries. The table is empty until OptimizeInplace fills it, and again
    // after a writable attribute lock.
    HRESULT GetAttributeTable(D3DXATTRIBUTERANGE* table, DWORD* size) override
    {
        if (!size) return D3DERR_INVALIDCALL;
        if (table) std::copy(table_.begin(), table_.end(), table);
        *size = DWORD(table_.size());
        return D3D_OK;
    }

    // Hands out attributes_ directly; no lock is taken and the flags only decide whether the table
    // is dropped. The pointer stays valid until attributes_ is reassigned, which Reorder does.
    HRESULT LockAttributeBuffer(DWORD flags, DWORD** data) override
    {
        if (!data) return D3DERR_INVALIDCALL;
        *data = attributes_.data();
        // Writing the attributes makes the sorted table stale.
        if (!(flags & D3DLOCK_READONLY)) {
            table_.clear();
            runsStale_ = attributesWritten_ = true;
        }
        return D3D_OK;
    }
    HRESULT UnlockAttributeBuffer() override
    {
        // What was written through the pointer is only complete now.
        if (attributesWritten_) runsStale_ = true;
        attributesWritten_ = false;
        return D3D_OK;
    }

    HRESULT OptimizeInplace(DWORD flags, const DWORD* adjacencyIn, DWORD* adjacencyOut, DWORD* faceRemap,
                            ID3DXBuffer** vertexRemap) override
    {
        const std::vector<DWORD> indices = ReadIndices();
        // Every index is checked before planning, because the plan and Reorder both index
        // per-vertex arrays by these values.
        for (DWORD index : indices) {
            if (index >= numVertices_) return D3DERR_INVALIDCALL;
        }
        d3dx_mesh::MeshOrder order = d3dx_mesh::PlanMeshOrder(flags, attributes_, indices, numVertices_);
        ComPtr<ID3DXBuffer> remapBuffer;
        // The remap buffer is made before Reorder, so a failed allocation returns with the mesh
        // still unchanged.
        if (vertexRemap) {
            HRESULT hr = D3DXCreateBuffer(DWORD(order.vertexRemap.size() * sizeof(DWORD)),
                                          remapBuffer.ReleaseAndGetAddressOf());
            if (FAILED(hr)) return hr;
            std::memcpy(remapBuffer->GetBufferPointer(), order.vertexRemap.data(), remapBuffer->GetBufferSize());
        }
        if (HRESULT hr = Reorder(order, indices); FAILED(hr)) return hr;

        if (adjacencyOut) {
            std::vector<DWORD> newFace(numFaces_);
            // faceRemap[new] holds the old face number, and newFace inverts it. For example,
            // faceRemap {2, 0, 1} gives newFace[2] = 0, newFace[0] = 1 and newFace[1] = 2.
            for (DWORD f = 0; f < numFaces_; ++f) newFace[order.faceRemap[f]] = f;
            // Results go into a separate vector first, so adjacencyOut may be the same array as
            // adjacencyIn. Without adjacencyIn, every entry stays D3DX_UNUSED_ADJACENCY.
            std::vector<DWORD> renumbered(size_t(numFaces_) * 3, D3DX_UNUSED_ADJACENCY);
            for (DWORD f = 0; adjacencyIn && f < numFaces_; ++f) {
                for (DWORD k = 0; k < 3; ++k) {
                    // New face f takes the three neighbours of the old face it came from,
                    // renumbered. Neighbour values that are not valid face numbers become unused.
                    const DWORD old = adjacencyIn[size_t(order.faceRemap[f]) * 3 + k];
                    renumbered[size_t(f) * 3 + k] = old < numFaces_ ? newFace[old] : D3DX_UNUSED_ADJACENCY;
                }
            }
            std::copy(renumbered.begin(), renumbered.end(), adjacencyOut);
        }
        if (faceRemap) std::copy(order.faceRemap.begin(), order.faceRemap.end(), faceRemap);
        if (vertexRemap) *vertexRemap = remapBuffer.Detach();
        return D3D_OK;
    }

private:
    Mesh(IDirect3DDevice9* device, DWORD options, DWORD fvf, UINT stride)
        : device_(ComPtr<IDirect3DDevice9>::Share(device)), options_(options), fvf_(fvf), stride_(stride)
    {
    }

    bool Wide() const { return options_ & D3DXMESH_32BIT; }

    // Sets numVertices_ before the device call, and ReleaseAndGetAddressOf drops any previous
    // vertex buffer. Usage and pool come from the VB option bits.
    HRESULT AllocateVertices(DWORD numVertices)
    {
        numVertices_ = numVertices;
        return device_->CreateVertexBuffer(numVertices * stride_,
                                           UsageOf(options_, D3DXMESH_VB_WRITEONLY, D3DXMESH_VB_DYNAMIC), fvf_,
                                           PoolOf(options_, D3DXMESH_VB_SYSTEMMEM, D3DXMESH_VB_MANAGED),
                                           vertices_.ReleaseAndGetAddressOf(), nullptr);
    }

    HRESULT Allocate(DWORD numFaces, DWORD numVertices)
    {
        numFaces_ = numFaces;
        // All faces start with attribute 0, so a new mesh draws as a single subset 0.
        attributes_.assign(numFaces, 0);
        if (HRESULT hr = AllocateVertices(numVertices); FAILED(hr)) return hr;
        // Three indices per face at 4 or 2 bytes each, so 100 faces in a 16-bit mesh take 600
        // bytes.
        return device_->CreateIndexBuffer(numFaces * 3 * (Wide() ? 4 : 2),
                                          UsageOf(options_, D3DXMESH_IB_WRITEONLY, D3DXMESH_IB_DYNAMIC),
                                          Wide() ? D3DFMT_INDEX32 : D3DFMT_INDEX16,
                                          PoolOf(options_, D3DXMESH_IB_SYSTEMMEM, D3DXMESH_IB_MANAGED),
                                          indices_.ReleaseAndGetAddressOf(), nullptr);
    }

    std::vector<DWORD> ReadIndices()
    {
        std::vector<DWORD> out(size_t(numFaces_) * 3);
        Locked<IDirect3DIndexBuffer9> lock(indices_.Get(), D3DLOCK_READONLY);
        // If the lock fails, the result is the right length but filled with zeros.
        if (!lock.Bytes()) return out;
        for (size_t i = 0; i < out.size(); ++i) {
            if (Wide()) {
                // memcpy reads the indices without depending on how the locked memory is aligned.
                std::memcpy(&out[i], lock.Bytes() + i * 4, 4);
            } else {
                WORD index;
                std::memcpy(&index, lock.Bytes() + i * 2, 2);
                out[i] = index;
            }
        }
        return out;
    }

    void WriteIndices(const std::vector<DWORD>& indices)
    {
        Locked<IDirect3DIndexBuffer9> lock(indices_.Get(), 0);
        if (!lock.Bytes()) return;
        for (size_t i = 0; i < indices.size(); ++i) {
            if (Wide()) {
                std::memcpy(lock.Bytes() + i * 4, &indices[i], 4);
            } else {
                // A 16-bit mesh keeps only the low 16 bits; Create's vertex limit keeps valid
                // indices within that range.
                const WORD index = WORD(indices[i]);
                std::memcpy(lock.Bytes() + i * 2, &index, 2);
            }
        }
    }

    // Elements are matched by usage and usage index; only elements of the same type carry over.
    void CopyVerticesTo(Mesh& target)
    {
        UINT sourceStride = 0, targetStride = 0;
        const auto from = d3d9gl::DecodeFvf(fvf_, &sourceStride);
        const auto to = d3d9gl::DecodeFvf(target.fvf_, &targetStride);
        auto sizeOf = [](const std::vector<D3DVERTEXELEMENT9>& elements, size_t i, UINT stride) {
            // An element's size is the gap to the next element's offset, or to the stride for the
            // last element. This assumes DecodeFvf lists elements in offset order; e.g. a position
            // at 0 and a normal at 12 with stride 24 give 12 bytes each.
            return (i + 1 < elements.size() ? elements[i + 1].Offset : stride) - elements[i].Offset;
        };
        Locked<IDirect3DVertexBuffer9> source(vertices_.Get(), D3DLOCK_READONLY);
        Locked<IDirect3DVertexBuffer9> dest(target.vertices_.Get(), 0);
        // If either lock fails nothing is copied, and each Locked destructor unlocks only the
        // buffer it actually locked.
        if (!source.Bytes() || !dest.Bytes()) return;
        for (size_t t = 0; t < to.size(); ++t) {
            for (size_t s = 0; s < from.size(); ++s) {
                if (from[s].Usage != to[t].Usage || from[s].UsageIndex != to[t].UsageIndex || from[s].Type != to[t].Type) {
                    continue;
                }
                // The smaller of the two sizes keeps the copy inside both elements.
                const size_t bytes = std::min(sizeOf(from, s, sourceStride), sizeOf(to, t, targetStride));
                for (DWORD v = 0; v < numVertices_; ++v) {
                    std::memcpy(dest.Bytes() + size_t(v) * targetStride + to[t].Offset,
                                source.Bytes() + size_t(v) * sourceStride + from[s].Offset, bytes);
                }
                // Only the first matching source element is used. Target elements with no match
                // keep whatever the new buffer held.
                break;
            }
        }
    }

    HRESULT Reorder(const d3dx_mesh::MeshOrder& order, const std::vector<DWORD>& indices)
    {
        std::vector<DWORD> newNumber(numVertices_, 0);
        // vertexRemap[new] holds the old vertex number, and newNumber inverts it. For example,
        // vertexRemap {3, 0, 1} sends old vertex 3 to new vertex 0.
        for (DWORD v = 0; v < order.vertexRemap.size(); ++v) newNumber[order.vertexRemap[v]] = v;
        std::vector<DWORD> newIndices, newAttributes;
        newIndices.reserve(indices.size());
        // faceRemap is read in new face order, so faces and their attributes come out already
        // permuted.
        for (DWORD face : order.faceRemap) {
            newAttributes.push_back(attributes_[face]);
            for (DWORD k = 0; k < 3; ++k) newIndices.push_back(newNumber[indices[size_t(face) * 3 + k]]);
        }
        // The old vertices are copied out first, because AllocateVertices may replace the buffer
        // and the new layout is gathered from old positions.
        std::vector<BYTE> oldVertices(size_t(numVertices_) * stride_);
        {
            Locked<IDirect3DVertexBuffer9> lock(vertices_.Get(), D3DLOCK_READONLY);
            if (!lock.Bytes()) return D3DERR_INVALIDCALL;
            std::memcpy(oldVertices.data(), lock.Bytes(), oldVertices.size());
        }
        // A new vertex buffer is allocated only when the plan changes the vertex count; otherwise
        // the existing buffer is overwritten in place.
        if (order.vertexRemap.size() != numVertices_) {
            if (HRESULT hr = AllocateVertices(DWORD(order.vertexRemap.size())); FAILED(hr)) return hr;
        }
        {
            Locked<IDirect3DVertexBuffer9> lock(vertices_.Get(), 0);
            if (!lock.Bytes()) return D3DERR_INVALIDCALL;
            for (DWORD v = 0; v < order.vertexRemap.size(); ++v) {
                std::memcpy(lock.Bytes() + size_t(v) * stride_, oldVertices.data() + size_t(order.vertexRemap[v]) * stride_,
                            stride_);
            }
        }
        WriteIndices(newIndices);
        attributes_ = std::move(newAttributes);
        table_ = order.table;
        // The table has just been replaced, so the next draw rebuilds the runs from it.
        runsStale_ = true;
        return D3D_OK;
    }

    // Each subset's runs, grouped by attribute id, in drawing order within a subset: the
    // table's entries when the mesh has a table (all its vertices or theirs), else the runs
    // of consecutive faces in the attribute buffer (all vertices).
    void BuildRuns()
    {
        runs_.clear();
        if (!table_.empty()) {
            // Entries with no faces are skipped, so they never produce a draw call.
            for (const D3DXATTRIBUTERANGE& range : table_) {
                if (range.FaceCount) runs_.push_back(range);
            }
        } else {
            for (DWORD f = 0; f < numFaces_;) {
                DWORD end = f + 1;
                while (end < numFaces_ && attributes_[end] == attributes_[f]) ++end;
                // With no table, each run covers consecutive faces with the same id and spans
                // every vertex. For example, attributes {1, 1, 0, 1} give runs (1, faces 0 to 1),
                // (0, face 2) and (1, face 3).
                runs_.push_back({attributes_[f], f, end - f, 0, numVertices_});
                f = end;
            }
        }
        // Sorting keeps runs of the same id in their original order, so {1, 1, 0, 1} ends up as
        // 0@2, then 1@0 and 1@3.
        std::stable_sort(runs_.begin(), runs_.end(),
                         [](const D3DXATTRIBUTERANGE& a, const D3DXATTRIBUTERANGE& b) { return a.AttribId < b.AttribId; });
        runsStale_ = false;
    }

    ComPtr<IDirect3DDevice9> device_;
    DWORD options_;
    DWORD fvf_;
    UINT stride_;
    DWORD numFaces_ = 0;
    DWORD numVertices_ = 0;
    ComPtr<IDirect3DVertexBuffer9> vertices_;
    ComPtr<IDirect3DIndexBuffer9> indices_;
    // One attribute id per face, in the same order as the faces in the index buffer.
    std::vector<DWORD> attributes_;
    // Filled by OptimizeInplace or copied by a clone, and cleared by a writable attribute lock.
    std::vector<D3DXATTRIBUTERANGE> table_;
    std::vector<D3DXATTRIBUTERANGE> runs_;  // made from the above when first drawn after a change
    // Starts true so the first draw builds the runs.
    bool runsStale_ = true;
    // Set only between a writable attribute lock and the following unlock.
    bool attributesWritten_ = false;
};

}  // namespace

UINT D3DXGetFVFVertexSize(DWORD fvf)
{
    UINT stride = 0;
    // The stride stays 0 unless DecodeFvf writes it.
    d3d9gl::DecodeFvf(fvf, &stride);
    return stride;
}

HRESULT D3DXCreateMeshFVF(DWORD numFaces, DWORD numVertices, DWORD options, DWORD fvf, IDirect3DDevice9* device,
                          ID3DXMesh** mesh)
{
    // All validation and allocation happen in Mesh::Create; on any failure *mesh is left null.
    return Mesh::Create(numFaces, numVertices, options, fvf, device, mesh);
}

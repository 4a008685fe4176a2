#pragma once
// The solid letters of a 3D text as the editor stores them: a D3DX mesh's counts, options and
// vertex format followed by its raw vertex, 16-bit index and attribute bytes. The stored
// counts are checked before anything is sized from them, and a mesh whose bytes do not
// describe a drawable mesh of one subset per letter is kept out of the device.
#include <cstdint>
#include <memory>
#include <vector>

#include "platform/d3dx9/mesh/d3dx9_mesh.h"

class DS_IOF_Archive;

struct StoredTextMesh {
    std::int32_t faces = 0;
    std::int32_t vertices = 0;
    std::int32_t options = 0;
    std::int32_t fvf = 0;
    std::int32_t bytesPerVertex = 0;
    std::vector<std::uint8_t> vertexBytes;
    // Three 16-bit indices per face.
    std::vector<std::uint16_t> indices;
    std::vector<std::uint32_t> attributes;

    // Whether the counts, format and indices make a mesh the device may be given: a vertex
    // size that is the format's own, 16-bit indices, 1..65535 vertices, at least one face and
    // every index naming a stored vertex.
    bool Drawable() const;
};

// Reads F, V, options, FVF, B and the three byte blocks. Counts that are negative or whose
// blocks (V x B + 10 F bytes) would run past the bytes left fail the read with a DS_Error;
// anything else is read whole, so the stream stays in step even when the mesh is refused.
void ReadStoredTextMesh(DS_IOF_Archive& ar, StoredTextMesh& mesh);
void WriteStoredTextMesh(DS_IOF_Archive& ar, const StoredTextMesh& mesh);

// The mesh made on device through D3DXCreateMeshFVF and filled through discarding locks;
// null when the stored mesh is not drawable or the device refuses it.
ComPtr<ID3DXMesh> BuildTextMesh(const StoredTextMesh& mesh, IDirect3DDevice9* device);

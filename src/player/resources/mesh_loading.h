#pragma once
// .x meshes made into the buffers the 3D objects draw: position, normal and texture
// coordinates (normals recomputed), 16-bit indices, write-only in the managed pool, and the
// bounding sphere of the positions.
#include "framework/zqi_string.h"
#include "player/render/textured_mesh_node.h"

// The vertex stride the 3D objects ask for: position, normal, texture coordinates.
inline constexpr UINT kMeshVertexStride = 32;

// False, with mesh left without buffers and with zero counts, when the bytes are no .x mesh.
bool LoadMeshFromMemory(const void* bytes, UINT size, UINT stride, MeshBuffers& mesh);
// The same from the .x file a stored path names.
bool LoadMeshFromFile(const zqi_string& path, UINT stride, MeshBuffers& mesh);

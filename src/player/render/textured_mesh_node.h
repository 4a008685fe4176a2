#pragma once
// A loaded .x mesh with its texture, and the buffers the mesh loaders hand over.
#include <cstdint>

#include "player/render/simple_mesh.h"
#include "player/render/vertex_formats.h"

// What a mesh loader makes of a .x mesh; the index buffer is released before the vertex
// buffer.
struct MeshBuffers {
    ComPtr<IDirect3DVertexBuffer9> vertexBuffer;
    ComPtr<IDirect3DIndexBuffer9> indexBuffer;
    UINT vertexCount = 0;
    UINT faceCount = 0;
    float boundRadius = 0.0f;
    float boundCentreX = 0.0f;
    float boundCentreY = 0.0f;
    float boundCentreZ = 0.0f;
};

class TexturedMeshNode : public DS_IndexedMesh<LoadedMeshVertex> {
public:
    // Shares the mesh's buffers: a triangle list of its faces, with its bounding sphere.
    bool SetMesh(const MeshBuffers& mesh);
    // Texture stage 0 = the texture, the index buffer, FVF XYZ|NORMAL|TEX1 and the vertex
    // buffer as stream 0, in that order: ready for indexed draws of the mesh.
    void BindStreams();
    // Deletes every child node (owned by this node), then releases as the destructor does.
    void DestroyWithChildren();

    ComPtr<IDirect3DTexture9> texture;
    // Set: the compositor blends the mesh and draws a second pass with the opposite culling.
    std::uint8_t blend = 0;
};

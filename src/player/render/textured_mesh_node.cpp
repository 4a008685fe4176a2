#include "player/render/textured_mesh_node.h"

bool TexturedMeshNode::SetMesh(const MeshBuffers& mesh)
{
    vertices.Release();
    vertices.buffer = mesh.vertexBuffer;
    vertices.count = mesh.vertexCount;
    indices.Release();
    indices.buffer = mesh.indexBuffer;
    if (D3DINDEXBUFFER_DESC desc; indices.buffer && SUCCEEDED(indices.buffer->GetDesc(&desc))) {
        indices.format = desc.Format;
        indices.count = desc.Size / (desc.Format == D3DFMT_INDEX32 ? 4 : 2);
    }
    primitiveCount = mesh.faceCount;
    indices.primitiveCount = mesh.faceCount;
    primitiveType = D3DPT_TRIANGLELIST;
    boundRadius = mesh.boundRadius;
    boundCentre = D3DXVECTOR3(mesh.boundCentreX, mesh.boundCentreY, mesh.boundCentreZ);
    return true;
}

void TexturedMeshNode::DestroyWithChildren()
{
    for (TransformNode* child : children) delete child;
    children.clear();
    texture.Reset();
    indices.Release();
    vertices.Release();
    controller.reset();
}

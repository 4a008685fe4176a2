/*
 * Turns a mesh loader's buffers into a drawable textured node, binds them for indexed drawing, and
 * tears the node down together with its child nodes.
 */
#include "player/render/textured_mesh_node.h"

#include "player/render/render_device.h"

bool TexturedMeshNode::SetMesh(const MeshBuffers& mesh)
{
    vertices.Release();
    vertices.buffer = mesh.vertexBuffer;
    vertices.count = mesh.vertexCount;
    indices.Release();
    indices.buffer = mesh.indexBuffer;
    // The index count comes from the byte size: 600 bytes are 300 D3DFMT_INDEX16 indices, or 150
    // D3DFMT_INDEX32 ones.
    if (D3DINDEXBUFFER_DESC desc; indices.buffer && SUCCEEDED(indices.buffer->GetDesc(&desc))) {
        indices.format = desc.Format;
        indices.count = desc.Size / (desc.Format == D3DFMT_INDEX32 ? 4 : 2);
    }
    // The face count serves as both the non-indexed and the indexed primitive count, since the
    // mesh is always drawn as a triangle list.
    primitiveCount = mesh.faceCount;
    indices.primitiveCount = mesh.faceCount;
    primitiveType = D3DPT_TRIANGLELIST;
    boundRadius = mesh.boundRadius;
    boundCentre = D3DXVECTOR3(mesh.boundCentreX, mesh.boundCentreY, mesh.boundCentreZ);
    return true;
}

void TexturedMeshNode::BindStreams()
{
    IDirect3DDevice9* device = GetRenderDevice();
    if (!device) return;
    device->SetTexture(0, texture.Get());
    device->SetIndices(indices.buffer.Get());
    device->SetFVF(LoadedMeshVertex::kFvf);
    device->SetStreamSource(0, vertices.buffer.Get(), 0, sizeof(LoadedMeshVertex));
}

void TexturedMeshNode::DestroyWithChildren()
{
    // Every child is deleted through its TransformNode pointer, and the list is cleared afterwards
    // so no dangling pointer remains.
    for (TransformNode* child : children) delete child;
    children.clear();
    texture.Reset();
    indices.Release();
    vertices.Release();
    controller.reset();
}

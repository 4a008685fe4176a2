/*
 * Builds a screen-space quad node that carries a texture: either one the caller gives, or one
 * loaded from the executable's own DDS resource. It writes each corner's position and texture
 * coordinates.
 */
#include "player/render/textured_quad_node.h"

#include "platform/d3dx9/textures/d3dx9_textures.h"
#include "platform/win32/resources.h"
#include "player/render/render_device.h"
#include "player/render/vertex_formats.h"

void TexturedQuadNode::Build(IDirect3DTexture9* newTexture, const QuadGeometry& quad)
{
    texture = ComPtr<IDirect3DTexture9>::Share(newTexture);
    // BuildQuad receives the step that makes the quad's vertex buffer, white as the vertex colour,
    // and the step that writes the corners.
    BuildQuad<TexturedScreenVertex>([&] { vertices.CreateTexturedScreenQuad(); }, 0xFFFFFFFFu,
                                    [&] { WriteVertices(quad); });
}

void TexturedQuadNode::BuildWithBuiltinTexture(const QuadGeometry& quad)
{
    texture.Reset();
    ComPtr<IDirect3DTexture9> builtin;
    HMODULE self = GetModuleHandleW(nullptr);
    IDirect3DDevice9* device = GetRenderDevice();
    // Without the resource or a device, builtin stays empty and Build is given a null texture.
    if (HRSRC resource = FindResourceW(self, MAKEINTRESOURCEW(0), u"DDS"); resource && device) {
        const DWORD size = SizeofResource(self, resource);
        const void* data = LockResource(LoadResource(self, resource));
        if (data && size) {
            // Default sizes, one level and no filtering load the DDS as stored, into the managed
            // pool.
            D3DXCreateTextureFromFileInMemoryEx(device, data, size, D3DX_DEFAULT, D3DX_DEFAULT, 1, 0, D3DFMT_UNKNOWN,
                                                D3DPOOL_MANAGED, D3DX_FILTER_NONE, D3DX_FILTER_NONE, 0, nullptr,
                                                nullptr, builtin.ReleaseAndGetAddressOf());
        }
    }
    Build(builtin.Get(), quad);
}

void TexturedQuadNode::WriteVertices(const QuadGeometry& quad)
{
    WriteScreenCorners<TexturedScreenVertex>(quad);
    // Texture coordinates go in after the corner positions; if four vertices cannot be locked, the
    // coordinates are not written.
    TexturedScreenVertex* v = vertices.Locked<TexturedScreenVertex>(4);
    if (!v) return;
    for (int i = 0; i < 4; ++i) {
        v[i].u = quad.corners[i].u;
        v[i].v = quad.corners[i].v;
    }
}

void TexturedQuadNode::Release()
{
    texture.Reset();
    QuadNode::Release();
}

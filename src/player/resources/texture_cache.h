#pragma once
// Textures (and meshes) made from resource records, kept so that a picture named twice is
// made once: file textures by path, module textures by module and resource id, and records
// whose module cannot be loaded by module name and id. One cache is current for the whole
// process: the application's at start-up, then that of the document constructed last.
#include <cstdint>
#include <map>
#include <utility>
#include <vector>

#include "framework/archive/records.h"
#include "framework/zqi_string.h"
#include "platform/d3d9/d3d9.h"
#include "platform/win32/resources.h"
#include "player/render/texture_ref.h"
#include "player/render/textured_mesh_node.h"

class TextureCache {
public:
    TextureCache() = default;
    TextureCache(const TextureCache&) = delete;
    TextureCache& operator=(const TextureCache&) = delete;

    // The record's texture. A creation that fails gives no texture and 800 x 600 (aspect
    // 0.75); the next call for that key tries again.
    TextureRef GetTexture(const ResourceFileRecord& record);
    // A texture from image-file bytes, not cached.
    TextureRef CreateFromMemory(const void* bytes, UINT size);
    // The module of name (empty: the executable). False when it cannot be loaded.
    bool GetModuleHandleCached(const zqi_string& name, HMODULE& handle);
    // The executable's image 2 with a full mip chain, the same texture each call (a reference
    // added); null while it cannot be loaded.
    ComPtr<IDirect3DTexture9> GetDefaultTexture();
    // The .x mesh of the record (references added). Meshes of a loadable module are made once
    // per resource id, whatever the module; a record whose module cannot be loaded (or lacks
    // the resource) is made from its own bytes, else from the file at its path, once per
    // module name, id, path, stride and bytes. A mesh that cannot be made stays empty: it is
    // not parsed again for the same record.
    MeshBuffers GetMesh(const ResourceFileRecord& record, UINT stride);

private:
    TextureRef FileTexture(const zqi_string& path);
    TextureRef ModuleTexture(HMODULE module, const ResourceFileRecord& record);
    TextureRef FallbackTexture(const ResourceFileRecord& record);

    std::map<int, ComPtr<IDirect3DTexture9>> builtins_;
    std::map<zqi_string, TextureRef> fileTextures_;
    std::map<std::pair<HMODULE, std::uint32_t>, TextureRef> moduleTextures_;
    std::map<std::pair<zqi_string, std::int32_t>, TextureRef> fallbackTextures_;
    std::map<std::uint32_t, MeshBuffers> meshes_;
    // Meshes made from a record's own bytes or file, each with the bytes it was made from
    // (records under one name may carry different bytes).
    struct RecordMeshKey {
        zqi_string module;
        std::uint32_t id = 0;
        zqi_string path;
        UINT stride = 0;
        friend auto operator<=>(const RecordMeshKey&, const RecordMeshKey&) = default;
    };
    struct RecordMesh {
        std::vector<std::uint8_t> bytes;
        MeshBuffers mesh;
    };
    std::map<RecordMeshKey, std::vector<RecordMesh>> recordMeshes_;
    std::map<zqi_string, HMODULE> modules_;
};

TextureCache* GetCurrentTextureCache();
void SetCurrentTextureCache(TextureCache* cache);

// The executable's "DDS" image id: a full mip chain (D3DX_DEFAULT levels and mip filter) or
// one level. The creation's failure code, else E_FAIL when nothing was made, else S_OK.
HRESULT LoadExeImageResource(int id, ComPtr<IDirect3DTexture9>& texture, bool fullMipChain);

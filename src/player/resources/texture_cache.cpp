/*
 * Makes Direct3D textures and .x meshes from resource records and keeps them in per-key maps, so a
 * repeated request returns the stored object. GetTexture picks the source: embedded bytes, a file
 * path, a loadable module's image resource, or the record's own bytes keyed by module name and id.
 * Each of these sources goes through Remembered, except embedded bytes. GetModuleHandleCached is
 * shared by textures and meshes. The current cache is held in one process-wide pointer, which is
 * set and read through the free functions.
 */
#include "player/resources/texture_cache.h"

#include <cstring>

#include "platform/d3dx9/textures/d3dx9_textures.h"
#include "player/render/render_device.h"
#include "player/resources/mesh_loading.h"
#include "player/resources/module_resources.h"

namespace {

// A function-local static is initialised before its first use and is shared by every thread, so
// the process has exactly one current cache.
TextureCache*& CurrentCache()
{
    static TextureCache* cache = nullptr;
    return cache;
}

// What a texture that could not be made stands for.
TextureRef MissingTexture() { return TextureRef{{}, 800, 600, 0.75f}; }

TextureRef FromInfo(ComPtr<IDirect3DTexture9> texture, const D3DXIMAGE_INFO& info)
{
    // A null texture or a zero width gives MissingTexture, so the aspect never divides by zero.
    // The aspect is height over width: 1024 x 512 gives 0.5.
    if (!texture || info.Width == 0) return MissingTexture();
    return TextureRef{std::move(texture), info.Width, info.Height, float(info.Height) / float(info.Width)};
}

// The cache's creation parameters: the image's size and format, one level, managed, scaled
// with a triangle filter.
TextureRef CreateCachedTexture(const void* bytes, UINT size)
{
    if (!bytes || size == 0) return MissingTexture();
    ComPtr<IDirect3DTexture9> texture;
    D3DXIMAGE_INFO info;
    // D3DX_DEFAULT keeps the image's own width and height, and info receives the source size that
    // FromInfo turns into the aspect.
    if (FAILED(D3DXCreateTextureFromFileInMemoryEx(GetRenderDevice(), bytes, size, D3DX_DEFAULT, D3DX_DEFAULT, 1, 0,
                                                   D3DFMT_UNKNOWN, D3DPOOL_MANAGED, D3DX_FILTER_TRIANGLE,
                                                   D3DX_FILTER_NONE, 0, &info, nullptr,
                                                   texture.ReleaseAndGetAddressOf())))
        return MissingTexture();
    return FromInfo(std::move(texture), info);
}

// A cached entry without a texture is made again.
template <class Map, class Key, class Make>
TextureRef Remembered(Map& map, const Key& key, Make make)
{
    // operator[] inserts an empty entry for a new key. make therefore runs on the first request,
    // and again whenever an earlier make failed, because MissingTexture carries no texture.
    TextureRef& entry = map[key];
    if (!entry.texture) entry = make();
    return entry;
}

}  // namespace

TextureCache* GetCurrentTextureCache() { return CurrentCache(); }

void SetCurrentTextureCache(TextureCache* cache) { CurrentCache() = cache; }

TextureRef TextureCache::GetTexture(const ResourceFileRecord& record)
{
    // A record with a path uses its embedded bytes when it has them, uncached; otherwise it uses
    // the file at the path, cached by path. Without a path, a loadable or empty-named module gives
    // a module texture, and anything else gives the record's own bytes.
    if (!record.Path().empty()) {
        if (!record.HasData()) return FileTexture(record.Path());
        return CreateFromMemory(record.Data(), record.Size());
    }
    HMODULE module = nullptr;
    if (GetModuleHandleCached(record.moduleName, module)) return ModuleTexture(module, record);
    return FallbackTexture(record);
}

TextureRef TextureCache::CreateFromMemory(const void* bytes, UINT size) { return CreateCachedTexture(bytes, size); }

TextureRef TextureCache::FileTexture(const zqi_string& path)
{
    return Remembered(fileTextures_, path, [&] {
        ComPtr<IDirect3DTexture9> texture;
        D3DXIMAGE_INFO info;
        if (FAILED(D3DXCreateTextureFromFileExW(GetRenderDevice(), path.c_str(), D3DX_DEFAULT, D3DX_DEFAULT, 1, 0,
                                                D3DFMT_UNKNOWN, D3DPOOL_MANAGED, D3DX_FILTER_TRIANGLE,
                                                D3DX_FILTER_NONE, 0, &info, nullptr,
                                                texture.ReleaseAndGetAddressOf())))
            return MissingTexture();
        return FromInfo(std::move(texture), info);
    });
}

TextureRef TextureCache::ModuleTexture(HMODULE module, const ResourceFileRecord& record)
{
    return Remembered(moduleTextures_, std::make_pair(module, record.resourceId), [&] {
        // Only the low 16 bits of the id name the module resource. If that image is missing or
        // fails to decode, the record's own bytes are tried under the same key.
        const auto bytes = FindModuleResource(module, static_cast<WORD>(record.resourceId & 0xFFFF),
                                              kImageResourceType);
        TextureRef made = CreateCachedTexture(bytes.data(), static_cast<UINT>(bytes.size()));
        if (!made.texture) made = CreateCachedTexture(record.Data(), record.Size());
        return made;
    });
}

TextureRef TextureCache::FallbackTexture(const ResourceFileRecord& record)
{
    const auto key = std::make_pair(record.moduleName, static_cast<std::int32_t>(record.resourceId));
    return Remembered(fallbackTextures_, key, [&] { return CreateCachedTexture(record.Data(), record.Size()); });
}

bool TextureCache::GetModuleHandleCached(const zqi_string& name, HMODULE& handle)
{
    // Successful lookups are remembered, the empty name included, which maps to a null handle. A
    // name that fails to load is not stored, so each later call tries loading it again.
    if (auto it = modules_.find(name); it != modules_.end()) {
        handle = it->second;
        return true;
    }
    handle = name.empty() ? nullptr : LoadDataModuleCached(name);
    if (!name.empty() && !handle) return false;
    modules_.emplace(name, handle);
    return true;
}

ComPtr<IDirect3DTexture9> TextureCache::GetDefaultTexture()
{
    ComPtr<IDirect3DTexture9>& entry = builtins_[2];
    // A failed load leaves the entry null, so the next call tries again.
    if (!entry) LoadExeImageResource(2, entry, true);
    return entry;
}

MeshBuffers TextureCache::GetMesh(const ResourceFileRecord& record, UINT stride)
{
    // Module meshes are keyed by resource id alone, so two modules with the same id share the
    // first mesh made.
    if (auto cached = meshes_.find(record.resourceId); cached != meshes_.end()) return cached->second;
    MeshBuffers mesh;
    HMODULE module = nullptr;
    if (GetModuleHandleCached(record.moduleName, module)) {
        const WORD id = static_cast<WORD>(record.resourceId & 0xFFFF);
        const auto bytes = FindModuleResource(module, id, kImageResourceType);
        // A module without that resource (the executable, for a project's own mesh) leaves
        // the record's bytes or file to give it.
        if (!bytes.empty()) {
            LoadMeshFromMemory(bytes.data(), static_cast<UINT>(bytes.size()), stride, mesh);
            meshes_.emplace(record.resourceId, mesh);
            return mesh;
        }
    }
    // Every mesh-array object naming this record asks again at each slide build; a parse may
    // take seconds, so the result is kept, a failure included.
    std::vector<RecordMesh>& made = recordMeshes_[{record.moduleName, record.resourceId, record.Path(), stride}];
    const std::uint8_t* data = record.HasData() ? record.Data() : nullptr;
    const std::size_t size = data ? record.Size() : 0;
    // Records under one key may carry different bytes; a stored mesh is reused only when its saved
    // bytes match these byte for byte. Records without data compare as size 0 and share the entry
    // made from the path's file.
    for (const RecordMesh& entry : made) {
        if (entry.bytes.size() == size && (size == 0 || std::memcmp(entry.bytes.data(), data, size) == 0))
            return entry.mesh;
    }
    // The entry is added before loading, so a failed parse is kept as an empty mesh and is not
    // attempted again.
    RecordMesh& entry = made.emplace_back();
    if (data) {
        entry.bytes.assign(data, data + size);
        LoadMeshFromMemory(data, record.Size(), stride, entry.mesh);
    } else {
        LoadMeshFromFile(record.Path(), stride, entry.mesh);
    }
    return entry.mesh;
}

HRESULT LoadExeImageResource(int id, ComPtr<IDirect3DTexture9>& texture, bool fullMipChain)
{
    const auto bytes = FindModuleResource(nullptr, static_cast<WORD>(id), kImageResourceType);
    if (!bytes.empty()) {
        // With fullMipChain, both the level count and the mip filter are D3DX_DEFAULT, so every
        // level is built; otherwise there is one level and no mip filtering.
        const HRESULT hr = D3DXCreateTextureFromFileInMemoryEx(
            GetRenderDevice(), bytes.data(), static_cast<UINT>(bytes.size()), D3DX_DEFAULT, D3DX_DEFAULT,
            fullMipChain ? D3DX_DEFAULT : 1, 0, D3DFMT_UNKNOWN, D3DPOOL_MANAGED, D3DX_FILTER_NONE,
            fullMipChain ? D3DX_DEFAULT : D3DX_FILTER_NONE, 0, nullptr, nullptr, texture.ReleaseAndGetAddressOf());
        if (FAILED(hr)) return hr;
    }
    // When the resource is missing, texture is left untouched, so a texture that was already set
    // still gives S_OK.
    return texture ? S_OK : E_FAIL;
}

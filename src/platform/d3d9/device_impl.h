#pragma once
// Internal classes of the Direct3D 9 layer: the device, its resources and their GL objects.
#include <array>
#include <cstdint>
#include <map>
#include <memory>
#include <set>
#include <unordered_map>
#include <vector>

#include "platform/d3d9/d3d9.h"
#include "platform/d3d9/formats.h"
#include "platform/d3d9/gl_api.h"

struct SDL_Window;

namespace d3d9gl {

class Device;
class Texture;

// What every resource shares with its device: the link (cut when the device goes first) and
// the GL objects the device drops on destruction.
class ResourceCore {
public:
    virtual ~ResourceCore() = default;
    // Releases GL objects; the device is going away.
    virtual void DropGl() = 0;
    // True for default-pool resources, which must be released before Reset.
    virtual bool BlocksReset() const = 0;
    // Content kept waiting for a first use: pictures written before any draw needed them,
    // render targets not yet given their storage.
    virtual bool HasDeferredContent() const { return false; }
    // Gives the driver that content; false when there was none.
    virtual bool SendDeferredContent() { return false; }
    // Whether what waits is only storage, which no draw samples before something is drawn
    // into it: such resources go after those whose pixels a draw may be waiting for.
    virtual bool DefersOnlyStorage() const { return false; }

    Device* device = nullptr;
};

// Private data stored by GUID, as SetPrivateData/GetPrivateData keep it.
class PrivateDataStore {
public:
    ~PrivateDataStore() { Clear(); }
    HRESULT Set(REFGUID tag, const void* data, DWORD size, DWORD flags);
    HRESULT Get(REFGUID tag, void* data, DWORD* size) const;
    HRESULT Free(REFGUID tag);
    void Clear();

private:
    struct Entry {
        std::vector<std::uint8_t> bytes;
        IUnknown* object = nullptr;
    };
    std::map<GUID, Entry> entries_;
};

// IDirect3DResource9 behaviour for any resource interface.
template <class Interface>
class Resource : public ComObject<Interface>, public ResourceCore {
public:
    HRESULT GetDevice(IDirect3DDevice9** out) override;
    HRESULT SetPrivateData(REFGUID tag, const void* data, DWORD size, DWORD flags) override
    {
        return privateData_.Set(tag, data, size, flags);
    }
    HRESULT GetPrivateData(REFGUID tag, void* data, DWORD* size) override { return privateData_.Get(tag, data, size); }
    HRESULT FreePrivateData(REFGUID tag) override { return privateData_.Free(tag); }
    DWORD SetPriority(DWORD priority) override
    {
        DWORD old = priority_;
        priority_ = priority;
        return old;
    }
    DWORD GetPriority() override { return priority_; }
    void PreLoad() override {}

protected:
    explicit Resource(Device* owner);
    ~Resource() override;

private:
    PrivateDataStore privateData_;
    DWORD priority_ = 0;
};

enum class SurfaceKind { TextureLevel, RenderTarget, DepthStencil, Offscreen, BackBuffer };

class Surface final : public Resource<IDirect3DSurface9> {
public:
    Surface(Device* owner, SurfaceKind kind, D3DFORMAT format, UINT width, UINT height, DWORD usage, D3DPOOL pool);
    // A level of texture; its count is the texture's.
    Surface(Texture* container, UINT level);

    ULONG AddRef() override;
    ULONG Release() override;
    HRESULT QueryInterface(REFGUID iid, void** object) override;
    HRESULT GetDevice(IDirect3DDevice9** device) override;
    D3DRESOURCETYPE GetType() override { return D3DRTYPE_SURFACE; }
    HRESULT GetContainer(REFGUID iid, void** container) override;
    HRESULT GetDesc(D3DSURFACE_DESC* desc) override;
    HRESULT LockRect(D3DLOCKED_RECT* locked, const RECT* rect, DWORD flags) override;
    HRESULT UnlockRect() override;

    void DropGl() override;
    bool BlocksReset() const override;

    SurfaceKind Kind() const { return kind_; }
    const FormatInfo& Format() const { return *format_; }
    UINT Width() const { return width_; }
    UINT Height() const { return height_; }
    // GL texture and level holding a colour surface, 0 for none.
    GLuint GlTexture() const;
    GLint GlLevel() const { return GLint(level_); }
    GLuint GlRenderbuffer() const { return renderbuffer_; }
    Texture* Container() const { return container_; }
    // CPU pixels of an offscreen surface.
    std::vector<std::uint8_t>& Memory() { return memory_; }
    UINT Pitch() const { return RowPitch(*format_, width_); }

    // Reads the GL pixels of a colour surface into memory laid out as Direct3D's.
    bool ReadPixels(std::vector<std::uint8_t>* bytes);
    // Writes memory laid out as Direct3D's into the GL pixels of a colour surface.
    bool WritePixels(const std::uint8_t* bytes);
    // The device, through the container for texture levels.
    Device* Owner() const;

private:
    friend class Texture;
    ~Surface() override;

    SurfaceKind kind_;
    const FormatInfo* format_;
    UINT width_;
    UINT height_;
    DWORD usage_;
    D3DPOOL pool_;
    Texture* container_ = nullptr;
    UINT level_ = 0;
    GLuint texture_ = 0;
    GLuint renderbuffer_ = 0;
    std::vector<std::uint8_t> memory_;
    bool locked_ = false;
    bool lockReadOnly_ = false;
};

class Texture final : public Resource<IDirect3DTexture9> {
public:
    Texture(Device* owner, UINT width, UINT height, UINT levels, DWORD usage, const FormatInfo& format, D3DPOOL pool);

    HRESULT QueryInterface(REFGUID iid, void** object) override;
    D3DRESOURCETYPE GetType() override { return D3DRTYPE_TEXTURE; }
    DWORD SetLOD(DWORD lod) override;
    DWORD GetLOD() override { return lod_; }
    DWORD GetLevelCount() override { return DWORD(levels_.size()); }
    HRESULT SetAutoGenFilterType(D3DTEXTUREFILTERTYPE filter) override;
    D3DTEXTUREFILTERTYPE GetAutoGenFilterType() override { return autoGenFilter_; }
    void GenerateMipSubLevels() override;
    HRESULT GetLevelDesc(UINT level, D3DSURFACE_DESC* desc) override;
    HRESULT GetSurfaceLevel(UINT level, IDirect3DSurface9** surface) override;
    HRESULT LockRect(UINT level, D3DLOCKED_RECT* locked, const RECT* rect, DWORD flags) override;
    HRESULT UnlockRect(UINT level) override;
    HRESULT AddDirtyRect(const RECT*) override { return D3D_OK; }

    void DropGl() override;
    bool BlocksReset() const override { return pool_ == D3DPOOL_DEFAULT; }

    bool HasDeferredContent() const override { return !storageMade_ || unsentLevels_; }
    bool SendDeferredContent() override;
    bool DefersOnlyStorage() const override { return IsRenderTarget(); }

    // The GL texture with its storage made and every level's CPU copy sent (a level never
    // written since the texture was made goes as it stands, zero bytes).
    GLuint GlName()
    {
        if (!storageMade_ || unsentLevels_) MakeReadyForGl();
        return texture_;
    }
    const FormatInfo& Format() const { return *format_; }
    DWORD Usage() const { return usage_; }
    D3DPOOL Pool() const { return pool_; }
    UINT LevelWidth(UINT level) const { return levels_[level].width; }
    UINT LevelHeight(UINT level) const { return levels_[level].height; }
    UINT LevelCount() const { return UINT(levels_.size()); }
    bool IsRenderTarget() const { return (usage_ & D3DUSAGE_RENDERTARGET) != 0; }
    // The CPU copy of a level (empty for render targets).
    std::vector<std::uint8_t>& LevelMemory(UINT level) { return levels_[level].memory; }
    // Sends a level's CPU copy to GL.
    void UploadLevel(UINT level);
    // Every level reads alpha 1 at every texel: the format has no alpha, or each stored alpha
    // is full. Never for render targets, whose texels the CPU does not see.
    bool Opaque() const;
    // Every texel of every level, as last uploaded, is full white: any sample that stays
    // inside the texture reads (1, 1, 1, 1) whatever its filter. Only small textures are
    // looked at.
    bool White() const;
    // Sampler parameters last applied to the GL texture, so draws set only what changed.
    std::array<DWORD, kD3dSamplerStateCount> appliedSampler{};
    bool samplerApplied = false;

private:
    ~Texture() override;

    struct Level {
        UINT width = 0;
        UINT height = 0;
        std::vector<std::uint8_t> memory;
        bool locked = false;
        bool lockReadOnly = false;
        Surface* surface = nullptr; // made on first GetSurfaceLevel, owned here
        bool opaque = false;        // as last uploaded
        bool white = false;         // as last uploaded
        bool unsent = false;        // the CPU copy has not yet gone to GL
    };

    void MakeReadyForGl();

    const FormatInfo* format_;
    DWORD usage_;
    D3DPOOL pool_;
    std::vector<Level> levels_;
    // The driver's storage is made, and the CPU copies sent, when GL first needs the
    // texture or when the device sends waiting content ahead of use: a project's pictures
    // and render targets cost the driver nothing on the way to the first frame, and a new
    // texture's zero bytes do not go before the written ones.
    bool storageMade_ = false;
    UINT unsentLevels_ = 0;
    GLuint texture_ = 0;
    DWORD lod_ = 0;
    D3DTEXTUREFILTERTYPE autoGenFilter_ = D3DTEXF_LINEAR;
};

// Vertex and index buffers keep a CPU copy: callers read managed buffers back, and the copy
// makes every lock range cheap.
template <class Interface>
class Buffer : public Resource<Interface> {
public:
    HRESULT Lock(UINT offset, UINT size, void** data, DWORD flags) override;
    HRESULT Unlock() override;
    void DropGl() override;
    bool BlocksReset() const override { return pool_ == D3DPOOL_DEFAULT; }

    GLuint GlName() const { return buffer_; }
    const std::vector<std::uint8_t>& Memory() const { return memory_; }
    // Uploads pending changes before a draw.
    void Flush();
    // Changes with every lock that may write; a buffer still locked may be changing.
    std::uint64_t WriteCount() const { return writeCount_; }
    bool IsLocked() const { return lockDepth_ != 0; }

protected:
    Buffer(Device* owner, UINT length, DWORD usage, D3DPOOL pool, GLenum target);
    ~Buffer() override;

    UINT length_;
    DWORD usage_;
    D3DPOOL pool_;

private:
    GLenum target_;
    std::vector<std::uint8_t> memory_;
    GLuint buffer_ = 0;
    UINT lockDepth_ = 0;
    std::uint64_t writeCount_ = 0;
    UINT dirtyBegin_ = 0;
    UINT dirtyEnd_ = 0;
};

class VertexBuffer final : public Buffer<IDirect3DVertexBuffer9> {
public:
    VertexBuffer(Device* owner, UINT length, DWORD usage, DWORD fvf, D3DPOOL pool);
    HRESULT QueryInterface(REFGUID iid, void** object) override;
    D3DRESOURCETYPE GetType() override { return D3DRTYPE_VERTEXBUFFER; }
    HRESULT GetDesc(D3DVERTEXBUFFER_DESC* desc) override;

private:
    DWORD fvf_;
};

class IndexBuffer final : public Buffer<IDirect3DIndexBuffer9> {
public:
    IndexBuffer(Device* owner, UINT length, DWORD usage, D3DFORMAT format, D3DPOOL pool);
    HRESULT QueryInterface(REFGUID iid, void** object) override;
    D3DRESOURCETYPE GetType() override { return D3DRTYPE_INDEXBUFFER; }
    HRESULT GetDesc(D3DINDEXBUFFER_DESC* desc) override;
    D3DFORMAT IndexFormat() const { return format_; }
    // Lowest and highest of count (above 0) indices from index start, which must lie in the
    // buffer. The last answer is kept until the buffer is written again: a scene draws the
    // same ranges every frame.
    void RangeBounds(UINT start, UINT count, UINT* lowest, UINT* highest);

private:
    D3DFORMAT format_;
    struct Bounds {
        std::uint64_t writeCount = ~std::uint64_t(0);
        UINT start = 0, count = 0, lowest = 0, highest = 0;
    } lastBounds_;
};

class VertexDeclaration final : public ComObject<IDirect3DVertexDeclaration9> {
public:
    VertexDeclaration(Device* owner, std::vector<D3DVERTEXELEMENT9> elements);
    HRESULT GetDevice(IDirect3DDevice9** device) override;
    HRESULT GetDeclaration(D3DVERTEXELEMENT9* elements, UINT* count) override;
    // Elements without the end marker.
    const std::vector<D3DVERTEXELEMENT9>& Elements() const { return elements_; }

private:
    Device* device_;
    std::vector<D3DVERTEXELEMENT9> elements_;
};

// Vertex elements an FVF code stands for (stream 0), and its stride.
std::vector<D3DVERTEXELEMENT9> DecodeFvf(DWORD fvf, UINT* stride);

// The device's own view of itself, for the other files of the layer.
Device* AsDevice(IDirect3DDevice9* device);
void DeviceMakeCurrent(Device* device);
void DeviceTrack(Device* device, ResourceCore* resource, bool add);
HRESULT DeviceGetInterface(Device* device, IDirect3DDevice9** out);
// The back buffer and depth surfaces the device owns are not counted against Reset.
bool DeviceOwnsSurface(Device* device, const Surface* surface);

} // namespace d3d9gl

// Surfaces, textures, buffers and vertex declarations.
#include <algorithm>
#include <cstring>
#include <utility>

#include "platform/d3d9/device.h"
#include "platform/d3d9/draw_ranges.h"

namespace d3d9gl {

// ---- private data

HRESULT PrivateDataStore::Set(REFGUID tag, const void* data, DWORD size, DWORD flags)
{
    // A refused write leaves the entry it would have replaced.
    if (!data && size) return D3DERR_INVALIDCALL;
    // An interface entry must be declared with exactly a pointer's size; any other size is refused
    // before anything is counted or freed.
    if ((flags & D3DSPD_IUNKNOWN) && size != sizeof(IUnknown*)) return D3DERR_INVALIDCALL;
    Entry e;
    if (flags & D3DSPD_IUNKNOWN) {
        // The data pointer is the interface itself, as Direct3D 9 takes it. It is counted before
        // the old entry goes, which may hold the same object's last reference.
        e.object = static_cast<IUnknown*>(const_cast<void*>(data));
        e.object->AddRef();
    } else {
        const auto* bytes = static_cast<const std::uint8_t*>(data);
        // Plain data is copied into the entry, so the caller's buffer is not needed after Set; a
        // zero size stores an empty entry.
        e.bytes.assign(bytes, bytes + size);
    }
    // For a new tag Free finds nothing and its D3DERR_NOTFOUND is ignored; for a tag set again it
    // drops the old entry, releasing its interface if it held one.
    Free(tag);
    entries_.emplace(tag, std::move(e));
    return D3D_OK;
}

// Follows the two-call size pattern. With data null it only reports the needed size. With *size
// too small it reports the size and returns D3DERR_MOREDATA. Otherwise it copies the entry and
// writes the size used.
HRESULT PrivateDataStore::Get(REFGUID tag, void* data, DWORD* size) const
{
    if (!size) return D3DERR_INVALIDCALL;
    auto it = entries_.find(tag);
    if (it == entries_.end()) return D3DERR_NOTFOUND;
    const Entry& e = it->second;
    // An interface entry needs sizeof(IUnknown*) bytes, 8 on a 64-bit build; a byte entry needs
    // its stored length.
    DWORD needed = e.object ? DWORD(sizeof(IUnknown*)) : DWORD(e.bytes.size());
    if (!data) {
        *size = needed;
        return D3D_OK;
    }
    if (*size < needed) {
        *size = needed;
        return D3DERR_MOREDATA;
    }
    if (e.object) {
        // The caller receives the pointer with one more reference, which it then owns; the store
        // keeps its own.
        e.object->AddRef();
        std::memcpy(data, &e.object, sizeof(IUnknown*));
    } else if (needed) {
        std::memcpy(data, e.bytes.data(), needed);
    }
    *size = needed;
    return D3D_OK;
}

HRESULT PrivateDataStore::Free(REFGUID tag)
{
    auto it = entries_.find(tag);
    if (it == entries_.end()) return D3DERR_NOTFOUND;
    // Releases the reference Set took for an interface entry; byte entries just go.
    if (it->second.object) it->second.object->Release();
    entries_.erase(it);
    return D3D_OK;
}

void PrivateDataStore::Clear()
{
    // Every interface entry is released before the map is emptied, so no reference taken by Set
    // survives the store being cleared.
    for (auto& [tag, e] : entries_)
        if (e.object) e.object->Release();
    entries_.clear();
}

// ---- resource base

template <class Interface>
Resource<Interface>::Resource(Device* owner)
{
    // The owner hears of each resource twice, through Track with true here and false in the
    // destructor; a null owner, as texture-level surfaces pass, skips both.
    device = owner;
    if (device) device->Track(this, true);
}

template <class Interface>
Resource<Interface>::~Resource()
{
    if (device) device->Track(this, false);
}

template <class Interface>
HRESULT Resource<Interface>::GetDevice(IDirect3DDevice9** out)
{
    if (!out) return D3DERR_INVALIDCALL;
    *out = device;
    if (!device) return D3DERR_INVALIDCALL;
    device->AddRef();
    return D3D_OK;
}

// The member templates are defined only in this file, so each interface the resource classes use
// is instantiated here.
template class Resource<IDirect3DSurface9>;
template class Resource<IDirect3DTexture9>;
template class Resource<IDirect3DVertexBuffer9>;
template class Resource<IDirect3DIndexBuffer9>;

namespace {

// Answers QueryInterface for an object implementing the listed interfaces.
HRESULT QueryFor(IUnknown* self, REFGUID iid, void** object, std::initializer_list<const IID*> ids)
{
    if (!object) return E_POINTER;
    for (const IID* id : ids) {
        // IIDs are compared by value; any match hands out self with one more reference, so every
        // listed interface yields the same pointer.
        if (*id == iid) {
            self->AddRef();
            *object = self;
            return S_OK;
        }
    }
    *object = nullptr;
    return E_NOINTERFACE;
}

// The area locked when the caller passes no rectangle: the whole level.
RECT WholeRect(UINT w, UINT h) { return RECT{0, 0, LONG(w), LONG(h)}; }

// A lock rectangle inside the level; for block-compressed formats it keeps to whole 4 x 4
// blocks (an edge may stop at the level's own edge), since the pointer handed out is a block's.
bool RectInside(const FormatInfo& f, const RECT& r, UINT w, UINT h)
{
    // Empty, inverted or overreaching rectangles are refused: for a 10 x 6 level, {0,0,10,6}
    // passes, while {0,0,11,6} and {4,0,4,6} fail.
    if (!(r.left >= 0 && r.top >= 0 && r.left < r.right && r.top < r.bottom && r.right <= LONG(w) &&
          r.bottom <= LONG(h)))
        return false;
    if (!f.blockBytes) return true;
    // For a 10 x 6 block-compressed level, {4,4,10,6} passes because right and bottom stop at the
    // level's edges, while {2,0,8,4} fails on left 2.
    return r.left % 4 == 0 && r.top % 4 == 0 && (r.right % 4 == 0 || r.right == LONG(w)) &&
           (r.bottom % 4 == 0 || r.bottom == LONG(h));
}

// Byte offset of a rectangle's top-left corner in a level laid out as Direct3D's.
size_t RectOffset(const FormatInfo& f, UINT pitch, const RECT& r)
{
    // Here pitch counts the bytes of one row of 4 x 4 blocks: with 8-byte blocks and pitch 32, a
    // rectangle at (8, 4) starts at 1*32 + 2*8 = 48.
    if (f.blockBytes) return size_t(r.top / 4) * pitch + size_t(r.left / 4) * f.blockBytes;
    // A rectangle at (3, 2) with 4 bytes per pixel and pitch 64 starts at 2*64 + 3*4 = 140.
    return size_t(r.top) * pitch + size_t(r.left) * f.bytesPerPixel;
}

void UploadPixels(GLuint texture, GLint level, const FormatInfo& f, UINT w, UINT h, const std::uint8_t* bytes)
{
    // Works on unit 0 and leaves this texture bound there; MakeReadyForGl saves and restores that
    // binding around its own calls.
    glActiveTexture(GL_TEXTURE0);
    glBindTexture(GL_TEXTURE_2D, texture);
    // Rows are read back to back with no padding and no separate row length, so each row of bytes
    // must hold exactly w pixels.
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    glPixelStorei(GL_UNPACK_ROW_LENGTH, 0);
    if (f.blockBytes) {
        std::vector<std::uint8_t> rgba;
        // Block-compressed bytes are decoded to RGBA on the CPU, because DefineGlTexture gives
        // block formats plain RGBA storage.
        DecodeBlocks(f, bytes, w, h, &rgba);
        glTexSubImage2D(GL_TEXTURE_2D, level, 0, 0, GLsizei(w), GLsizei(h), GL_RGBA, GL_UNSIGNED_BYTE, rgba.data());
    } else {
        glTexSubImage2D(GL_TEXTURE_2D, level, 0, 0, GLsizei(w), GLsizei(h), f.uploadFormat, f.uploadType, bytes);
    }
}

// Gives texture t its levels' storage and sampling parameters.
void DefineGlTexture(GLuint t, const FormatInfo& f, UINT width, UINT height, UINT levels)
{
    glActiveTexture(GL_TEXTURE0);
    glBindTexture(GL_TEXTURE_2D, t);
    // Block formats are stored decoded, so their levels are defined as RGBA.
    GLenum format = f.blockBytes ? GL_RGBA : f.uploadFormat;
    for (UINT i = 0; i < levels; ++i) {
        // Sizes halve and stop at 1: a 100 x 30 texture with 4 levels gets 100x30, 50x15, 25x7 and
        // 12x3.
        UINT w = std::max(1u, width >> i), h = std::max(1u, height >> i);
        glTexImage2D(GL_TEXTURE_2D, GLint(i), GLint(f.internalFormat), GLsizei(w), GLsizei(h), 0, format,
                     f.uploadType, nullptr);
    }
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_BASE_LEVEL, 0);
    // glGenerateMipmap fills levels only up to this max level, so GenerateMipSubLevels stays
    // within the levels defined here.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAX_LEVEL, GLint(levels) - 1);
    // The format's swizzle maps stored channels to what shaders read; a format whose alpha entry
    // is GL_ONE reads alpha 1 whatever bytes are stored.
    glTexParameteriv(GL_TEXTURE_2D, GL_TEXTURE_SWIZZLE_RGBA, f.swizzle);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
}

GLuint MakeGlTexture(const FormatInfo& f, UINT width, UINT height, UINT levels)
{
    GLuint t = 0;
    glGenTextures(1, &t);
    DefineGlTexture(t, f, width, height, levels);
    return t;
}

} // namespace

// ---- surfaces

Surface::Surface(Device* owner, SurfaceKind kind, D3DFORMAT format, UINT width, UINT height, DWORD usage, D3DPOOL pool)
    : Resource(owner), kind_(kind), format_(FindFormat(format)), width_(width), height_(height), usage_(usage),
      pool_(pool)
{
    // Each kind gets its own backing. Render targets and back buffers get a one-level GL texture.
    // A depth-stencil gets a 24/8 renderbuffer whatever its D3D format. Offscreen surfaces get CPU
    // memory only. Texture levels get nothing of their own.
    switch (kind_) {
    case SurfaceKind::RenderTarget:
    case SurfaceKind::BackBuffer: texture_ = MakeGlTexture(*format_, width_, height_, 1); break;
    case SurfaceKind::DepthStencil:
        glGenRenderbuffers(1, &renderbuffer_);
        glBindRenderbuffer(GL_RENDERBUFFER, renderbuffer_);
        glRenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH24_STENCIL8, GLsizei(width_), GLsizei(height_));
        break;
    case SurfaceKind::Offscreen:
        // Offscreen memory starts zeroed and lasts as long as the surface; LockRect hands out
        // pointers straight into it.
        memory_.assign(size_t(Pitch()) * RowCount(*format_, height_), 0);
        break;
    case SurfaceKind::TextureLevel: break;
    }
}

// A level surface takes format, size, usage and pool from its texture. It passes no owner to
// Resource, so the device does not track it, and its texture is reached through container_.
Surface::Surface(Texture* container, UINT level)
    : Resource(nullptr), kind_(SurfaceKind::TextureLevel), format_(&container->Format()),
      width_(container->LevelWidth(level)), height_(container->LevelHeight(level)), usage_(container->Usage()),
      pool_(container->Pool()), container_(container), level_(level)
{
}

Surface::~Surface()
{
    DropGl();
}

Device* Surface::Owner() const
{
    // A level surface has no device of its own, so its texture's device serves GetDevice,
    // ReadPixels and WritePixels.
    return container_ ? container_->device : device;
}

HRESULT Surface::GetDevice(IDirect3DDevice9** out)
{
    if (!out) return D3DERR_INVALIDCALL;
    *out = Owner();
    if (!*out) return D3DERR_INVALIDCALL;
    (*out)->AddRef();
    return D3D_OK;
}

ULONG Surface::AddRef()
{
    // A level surface shares its texture's reference count, so holding the surface keeps the
    // texture alive, and the count returned is the texture's.
    if (container_) return container_->AddRef();
    return Resource::AddRef();
}

ULONG Surface::Release()
{
    if (container_) return container_->Release();
    return Resource::Release();
}

HRESULT Surface::QueryInterface(REFGUID iid, void** object)
{
    return QueryFor(this, iid, object, {&IID_IUnknown, &IID_IDirect3DResource9, &IID_IDirect3DSurface9});
}

HRESULT Surface::GetContainer(REFGUID iid, void** container)
{
    if (!container) return D3DERR_INVALIDCALL;
    // A level surface answers for its texture; any other surface answers for its device, whose
    // QueryInterface decides whether iid matches.
    if (container_) return container_->QueryInterface(iid, container);
    if (device) return device->QueryInterface(iid, container);
    *container = nullptr;
    return E_NOINTERFACE;
}

HRESULT Surface::GetDesc(D3DSURFACE_DESC* desc)
{
    if (!desc) return D3DERR_INVALIDCALL;
    desc->Format = format_->format;
    desc->Type = D3DRTYPE_SURFACE;
    desc->Usage = usage_;
    desc->Pool = pool_;
    desc->MultiSampleType = D3DMULTISAMPLE_NONE;
    desc->MultiSampleQuality = 0;
    desc->Width = width_;
    desc->Height = height_;
    return D3D_OK;
}

HRESULT Surface::LockRect(D3DLOCKED_RECT* locked, const RECT* rect, DWORD flags)
{
    // Level surfaces lock through their texture, which keeps the lock state per level.
    if (container_) return container_->LockRect(level_, locked, rect, flags);
    // Only one lock at a time; depth-stencil surfaces are never lockable, since their storage is a
    // renderbuffer with no readable copy here.
    if (!locked || locked_ || kind_ == SurfaceKind::DepthStencil) return D3DERR_INVALIDCALL;
    RECT r = rect ? *rect : WholeRect(width_, height_);
    if (!RectInside(*format_, r, width_, height_)) return D3DERR_INVALIDCALL;
    // GPU-backed surfaces copy their whole contents into memory_ for the length of the lock, so a
    // lock sees current pixels. A failed read, for instance of a block format, refuses the lock.
    if (kind_ != SurfaceKind::Offscreen && !ReadPixels(&memory_)) return D3DERR_INVALIDCALL;
    locked_ = true;
    lockReadOnly_ = (flags & D3DLOCK_READONLY) != 0;
    locked->Pitch = INT(Pitch());
    // pBits points at the rectangle's corner inside a copy of the whole surface, so rows advance
    // by the full pitch even for a sub-rectangle.
    locked->pBits = memory_.data() + RectOffset(*format_, Pitch(), r);
    return D3D_OK;
}

HRESULT Surface::UnlockRect()
{
    if (container_) return container_->UnlockRect(level_);
    if (!locked_) return D3DERR_INVALIDCALL;
    locked_ = false;
    // A writable lock of a GPU-backed surface sends the whole copy back, not only the locked
    // rectangle. The copy is then dropped so it takes no memory between locks.
    if (kind_ != SurfaceKind::Offscreen) {
        if (!lockReadOnly_) WritePixels(memory_.data());
        memory_.clear();
        memory_.shrink_to_fit();
    }
    return D3D_OK;
}

void Surface::DropGl()
{
    // Without a device there is no context to delete in; level surfaces hold no GL names of their
    // own.
    if (!device) return;
    device->MakeCurrent();
    if (texture_) glDeleteTextures(1, &texture_);
    if (renderbuffer_) glDeleteRenderbuffers(1, &renderbuffer_);
    texture_ = 0;
    renderbuffer_ = 0;
}

bool Surface::BlocksReset() const
{
    // True only for a standalone, non-offscreen surface in D3DPOOL_DEFAULT that the device does
    // not own; texture levels and offscreen surfaces always give false.
    if (container_ || kind_ == SurfaceKind::Offscreen) return false;
    if (device && device->OwnsSurface(this)) return false;
    return pool_ == D3DPOOL_DEFAULT;
}

GLuint Surface::GlTexture() const
{
    // A level surface draws on its texture's GL name rather than one of its own.
    if (container_) return container_->GlName();
    return texture_;
}

bool Surface::ReadPixels(std::vector<std::uint8_t>* bytes)
{
    // The bytes returned follow the Direct3D layout: pitch times the format's row count.
    size_t size = size_t(Pitch()) * RowCount(*format_, height_);
    // A non-render-target level's CPU copy holds its contents, so it is returned as is; a copy of
    // an unexpected size counts as failure.
    if (container_ && !container_->IsRenderTarget()) {
        *bytes = container_->LevelMemory(level_);
        return bytes->size() == size;
    }
    if (kind_ == SurfaceKind::Offscreen) {
        *bytes = memory_;
        return true;
    }
    GLuint tex = GlTexture();
    // Block formats are refused here, so locking a GPU-backed block-compressed surface fails.
    if (!Owner() || !tex || format_->blockBytes) return false;
    Owner()->MakeCurrent();
    bytes->assign(size, 0);
    // The level is attached to the device's scratch framebuffer only for the read, and detached
    // and unbound afterwards so later users of it find it empty.
    glBindFramebuffer(GL_READ_FRAMEBUFFER, Owner()->ScratchFramebuffer());
    glFramebufferTexture2D(GL_READ_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, tex, GlLevel());
    glReadBuffer(GL_COLOR_ATTACHMENT0);
    // Tight packing with no row length, as in UploadPixels, so read rows land back to back in
    // bytes.
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glPixelStorei(GL_PACK_ROW_LENGTH, 0);
    glReadPixels(0, 0, GLsizei(width_), GLsizei(height_), format_->uploadFormat, format_->uploadType, bytes->data());
    glFramebufferTexture2D(GL_READ_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, 0, 0);
    glBindFramebuffer(GL_READ_FRAMEBUFFER, 0);
    return true;
}

bool Surface::WritePixels(const std::uint8_t* bytes)
{
    // For a texture level the bytes replace the level's CPU copy and go up through UploadLevel,
    // which also rescans the level's opaque and white flags.
    if (container_ && !container_->IsRenderTarget()) {
        auto& mem = container_->LevelMemory(level_);
        std::memcpy(mem.data(), bytes, mem.size());
        container_->UploadLevel(level_);
        return true;
    }
    if (kind_ == SurfaceKind::Offscreen) {
        // Offscreen surfaces have only CPU memory, so writing is just a copy.
        std::memcpy(memory_.data(), bytes, memory_.size());
        return true;
    }
    GLuint tex = GlTexture();
    if (!Owner() || !tex) return false;
    Owner()->MakeCurrent();
    UploadPixels(tex, GlLevel(), *format_, width_, height_, bytes);
    return true;
}

// ---- textures

Texture::Texture(Device* owner, UINT width, UINT height, UINT levels, DWORD usage, const FormatInfo& format,
                 D3DPOOL pool)
    : Resource(owner), format_(&format), usage_(usage), pool_(pool)
{
    // full counts a complete chain: for 256 x 64, 256 reaches 0 after 9 shifts, so full is 9
    // levels, 256 down to 1.
    UINT full = 1;
    while ((std::max(width, height) >> full) > 0) ++full;
    // A request of 0 levels, or more than the chain holds, takes the full chain.
    if (levels == 0 || levels > full) levels = full;
    levels_.resize(levels);
    for (UINT i = 0; i < levels; ++i) {
        Level& l = levels_[i];
        l.width = std::max(1u, width >> i);
        l.height = std::max(1u, height >> i);
        // Render-target textures keep no CPU copy and are never locked; every other level starts
        // as zeroed bytes waiting to be sent.
        if (IsRenderTarget()) continue;
        l.memory.assign(size_t(RowPitch(format, l.width)) * RowCount(format, l.height), 0);
        // Zero bytes: opaque only where the format reads no alpha.
        l.opaque = format.swizzle[3] == GL_ONE;
        // Each level starts unsent; nothing reaches GL until MakeReadyForGl defines the storage on
        // first use.
        l.unsent = true;
        ++unsentLevels_;
    }
    device->MakeCurrent();
    // Only the GL name is made here; its storage waits for MakeReadyForGl.
    glGenTextures(1, &texture_);
}

Texture::~Texture()
{
    // Level surfaces are made by GetSurfaceLevel and deleted with the texture; their references
    // count on the texture, so holding one keeps the texture alive.
    for (Level& l : levels_) delete std::exchange(l.surface, nullptr);
    DropGl();
}

HRESULT Texture::QueryInterface(REFGUID iid, void** object)
{
    return QueryFor(this, iid, object,
                    {&IID_IUnknown, &IID_IDirect3DResource9, &IID_IDirect3DBaseTexture9, &IID_IDirect3DTexture9});
}

DWORD Texture::SetLOD(DWORD lod)
{
    DWORD old = lod_;
    // Only managed textures take a level of detail, clamped to the last level: with 5 levels,
    // SetLOD(9) stores 4. Other pools keep lod_ and still report it.
    if (pool_ == D3DPOOL_MANAGED) lod_ = std::min<DWORD>(lod, DWORD(levels_.size()) - 1);
    return old;
}

HRESULT Texture::SetAutoGenFilterType(D3DTEXTUREFILTERTYPE filter)
{
    if (filter == D3DTEXF_NONE) return D3DERR_INVALIDCALL;
    autoGenFilter_ = filter;
    return D3D_OK;
}

void Texture::GenerateMipSubLevels()
{
    // A single-level texture has nothing to generate.
    if (!device || levels_.size() < 2) return;
    device->MakeCurrent();
    glActiveTexture(GL_TEXTURE0);
    glBindTexture(GL_TEXTURE_2D, GlName());
    glGenerateMipmap(GL_TEXTURE_2D);
    // Averages of full alphas are full, and of white texels white.
    for (Level& l : levels_) {
        l.opaque = levels_[0].opaque;
        l.white = levels_[0].white;
    }
}

HRESULT Texture::GetLevelDesc(UINT level, D3DSURFACE_DESC* desc)
{
    if (!desc || level >= levels_.size()) return D3DERR_INVALIDCALL;
    desc->Format = format_->format;
    desc->Type = D3DRTYPE_SURFACE;
    desc->Usage = usage_;
    desc->Pool = pool_;
    desc->MultiSampleType = D3DMULTISAMPLE_NONE;
    desc->MultiSampleQuality = 0;
    desc->Width = levels_[level].width;
    desc->Height = levels_[level].height;
    return D3D_OK;
}

HRESULT Texture::GetSurfaceLevel(UINT level, IDirect3DSurface9** surface)
{
    if (!surface) return D3DERR_INVALIDCALL;
    *surface = nullptr;
    if (level >= levels_.size()) return D3DERR_INVALIDCALL;
    Level& l = levels_[level];
    // Each level's surface is made once on first request and reused, so repeated calls return the
    // same pointer.
    if (!l.surface) l.surface = new Surface(this, level);
    // The reference goes to the texture, since a level surface forwards AddRef to it.
    l.surface->AddRef();
    *surface = l.surface;
    return D3D_OK;
}

HRESULT Texture::LockRect(UINT level, D3DLOCKED_RECT* locked, const RECT* rect, DWORD flags)
{
    // Render-target textures have no level memory to hand out.
    if (!locked || level >= levels_.size() || IsRenderTarget()) return D3DERR_INVALIDCALL;
    Level& l = levels_[level];
    // Locks are kept per level, so different levels can be locked at the same time.
    if (l.locked) return D3DERR_INVALIDCALL;
    RECT r = rect ? *rect : WholeRect(l.width, l.height);
    if (!RectInside(*format_, r, l.width, l.height)) return D3DERR_INVALIDCALL;
    l.locked = true;
    l.lockReadOnly = (flags & D3DLOCK_READONLY) != 0;
    UINT pitch = RowPitch(*format_, l.width);
    locked->Pitch = INT(pitch);
    locked->pBits = l.memory.data() + RectOffset(*format_, pitch, r);
    return D3D_OK;
}

HRESULT Texture::UnlockRect(UINT level)
{
    if (level >= levels_.size() || !levels_[level].locked) return D3DERR_INVALIDCALL;
    Level& l = levels_[level];
    l.locked = false;
    // A writable unlock sends the whole level and rescans its opaque and white flags; a read-only
    // unlock leaves both.
    if (!l.lockReadOnly) UploadLevel(level);
    return D3D_OK;
}

namespace {

// Whether every texel of a level's bytes reads alpha 1.
bool LevelOpaque(const FormatInfo& format, const std::vector<std::uint8_t>& memory)
{
    // A swizzle that reads alpha as 1 makes every texel opaque without looking at the bytes.
    if (format.swizzle[3] == GL_ONE) return true;
    // Only A8R8G8B8 is scanned; any other format that reads stored alpha counts as not opaque.
    if (format.format != D3DFMT_A8R8G8B8) return false;
    // Alpha is the fourth byte of each 4-byte texel, so the scan starts at index 3 and steps by 4.
    for (std::size_t i = 3; i < memory.size(); i += 4)
        if (memory[i] != 0xFF) return false;
    return true;
}

// Whether a small level of eight-bit colour reads white at every texel. Larger levels are
// not scanned: the question only pays off for the one-texel stand-ins of absent pictures.
bool LevelWhite(const FormatInfo& format, const std::vector<std::uint8_t>& memory)
{
    constexpr std::size_t kMostBytes = 256;
    const bool alphaStored = format.format == D3DFMT_A8R8G8B8;
    // Only the two 4-byte eight-bit formats are scanned, and only up to 256 bytes (64 texels); an
    // empty level counts as not white.
    if ((!alphaStored && format.format != D3DFMT_X8R8G8B8) || memory.empty() || memory.size() > kMostBytes) return false;
    for (std::size_t i = 0; i < memory.size(); ++i)
        if (memory[i] != 0xFF && (alphaStored || i % 4 != 3)) return false;
    return true;
}

} // namespace

void Texture::UploadLevel(UINT level)
{
    // Render-target textures have no CPU copy, and without a GL name there is nowhere to send one.
    if (!device || !texture_ || IsRenderTarget()) return;
    Level& l = levels_[level];
    l.opaque = LevelOpaque(*format_, l.memory);
    l.white = LevelWhite(*format_, l.memory);
    // Before storage exists the level is only marked unsent, counted once however often it
    // changes; MakeReadyForGl sends it later.
    if (!storageMade_) {
        if (!std::exchange(l.unsent, true)) ++unsentLevels_;
        return;
    }
    device->MakeCurrent();
    UploadPixels(texture_, GLint(level), *format_, l.width, l.height, l.memory.data());
    // Clearing unsent and decrementing together keep unsentLevels_ equal to the number of levels
    // still marked.
    if (std::exchange(l.unsent, false)) --unsentLevels_;
}

void Texture::MakeReadyForGl()
{
    if (!device || !texture_) return;
    // Called while a draw binds its stages: the unit and its texture are left as found.
    device->MakeCurrent();
    GLint unit = 0, bound = 0;
    glGetIntegerv(GL_ACTIVE_TEXTURE, &unit);
    glActiveTexture(GL_TEXTURE0);
    glGetIntegerv(GL_TEXTURE_BINDING_2D, &bound);
    // Storage is defined once, on the first call; after that UploadLevel sends changes at once,
    // and only levels still marked unsent go up here.
    if (!storageMade_) {
        DefineGlTexture(texture_, *format_, levels_[0].width, levels_[0].height, UINT(levels_.size()));
        storageMade_ = true;
    }
    for (UINT i = 0; i < levels_.size(); ++i)
        if (levels_[i].unsent) UploadLevel(i);
    // Restores the unit-0 binding first, then the active unit, so both are as the draw left them.
    glBindTexture(GL_TEXTURE_2D, GLuint(bound));
    glActiveTexture(GLenum(unit));
}

bool Texture::SendDeferredContent()
{
    // Returns true only when HasDeferredContent held, after which the storage and any unsent
    // levels are in GL.
    if (!HasDeferredContent()) return false;
    MakeReadyForGl();
    return true;
}

bool Texture::Opaque() const
{
    // A texture counts as opaque only when every level does; render targets never count, since
    // their contents are not scanned.
    return !IsRenderTarget() && std::all_of(levels_.begin(), levels_.end(), [](const Level& l) { return l.opaque; });
}

bool Texture::White() const
{
    return !IsRenderTarget() && std::all_of(levels_.begin(), levels_.end(), [](const Level& l) { return l.white; });
}

void Texture::DropGl()
{
    if (!device) return;
    device->MakeCurrent();
    if (texture_) glDeleteTextures(1, &texture_);
    texture_ = 0;
}

// ---- buffers

template <class Interface>
Buffer<Interface>::Buffer(Device* owner, UINT length, DWORD usage, D3DPOOL pool, GLenum target)
    : Resource<Interface>(owner), length_(length), usage_(usage), pool_(pool), target_(target), memory_(length, 0)
{
    // The GL buffer is made at full length from zeroed memory, so GL and the CPU copy agree from
    // the start; D3DUSAGE_DYNAMIC picks the dynamic hint.
    owner->MakeCurrent();
    glGenBuffers(1, &buffer_);
    glBindBuffer(target_, buffer_);
    glBufferData(target_, GLsizeiptr(length_), memory_.data(),
                 (usage & D3DUSAGE_DYNAMIC) ? GL_DYNAMIC_DRAW : GL_STATIC_DRAW);
    glBindBuffer(target_, 0);
}

template <class Interface>
Buffer<Interface>::~Buffer()
{
    DropGl();
}

template <class Interface>
HRESULT Buffer<Interface>::Lock(UINT offset, UINT size, void** data, DWORD flags)
{
    if (!data) return D3DERR_INVALIDCALL;
    *data = nullptr;
    // offset may equal length_ only with size 0: for length 100, Lock(100, 0) succeeds with an
    // empty range, while Lock(90, 20) fails.
    if (offset > length_ || (size && size > length_ - offset)) return D3DERR_INVALIDCALL;
    // Size 0 means the rest of the buffer from offset.
    if (size == 0) size = length_ - offset;
    *data = memory_.data() + offset;
    // Locks nest; only the outermost Unlock flushes.
    ++lockDepth_;
    // Every writable lock counts, even an empty one; IndexBuffer::RangeBounds compares this count
    // to tell whether its cached bounds may be stale.
    if (!(flags & D3DLOCK_READONLY)) ++writeCount_;
    if (!(flags & D3DLOCK_READONLY) && size) {
        // The dirty span is the hull of all writable locks since the last flush: locks of [10,20)
        // and [50,60) dirty [10,60), so the bytes between are sent too.
        if (dirtyBegin_ == dirtyEnd_) {
            dirtyBegin_ = offset;
            dirtyEnd_ = offset + size;
        } else {
            dirtyBegin_ = std::min(dirtyBegin_, offset);
            dirtyEnd_ = std::max(dirtyEnd_, offset + size);
        }
    }
    return D3D_OK;
}

template <class Interface>
HRESULT Buffer<Interface>::Unlock()
{
    if (lockDepth_ == 0) return D3DERR_INVALIDCALL;
    if (--lockDepth_ == 0) Flush();
    return D3D_OK;
}

template <class Interface>
void Buffer<Interface>::Flush()
{
    // An empty span, or a buffer without device or GL name, sends nothing and keeps the span.
    if (dirtyBegin_ == dirtyEnd_ || !this->device || !buffer_) return;
    this->device->MakeCurrent();
    // The copy-write target leaves the array and element-array bindings as they were.
    glBindBuffer(GL_COPY_WRITE_BUFFER, buffer_);
    glBufferSubData(GL_COPY_WRITE_BUFFER, GLintptr(dirtyBegin_), GLsizeiptr(dirtyEnd_ - dirtyBegin_),
                    memory_.data() + dirtyBegin_);
    glBindBuffer(GL_COPY_WRITE_BUFFER, 0);
    dirtyBegin_ = dirtyEnd_ = 0;
}

template <class Interface>
void Buffer<Interface>::DropGl()
{
    if (!this->device) return;
    this->device->MakeCurrent();
    if (buffer_) glDeleteBuffers(1, &buffer_);
    buffer_ = 0;
}

template class Buffer<IDirect3DVertexBuffer9>;
template class Buffer<IDirect3DIndexBuffer9>;

VertexBuffer::VertexBuffer(Device* owner, UINT length, DWORD usage, DWORD fvf, D3DPOOL pool)
    : Buffer(owner, length, usage, pool, GL_ARRAY_BUFFER), fvf_(fvf)
{
}

HRESULT VertexBuffer::QueryInterface(REFGUID iid, void** object)
{
    return QueryFor(this, iid, object, {&IID_IUnknown, &IID_IDirect3DResource9});
}

HRESULT VertexBuffer::GetDesc(D3DVERTEXBUFFER_DESC* desc)
{
    if (!desc) return D3DERR_INVALIDCALL;
    desc->Format = D3DFMT_VERTEXDATA;
    desc->Type = D3DRTYPE_VERTEXBUFFER;
    desc->Usage = usage_;
    desc->Pool = pool_;
    desc->Size = length_;
    desc->FVF = fvf_;
    return D3D_OK;
}

IndexBuffer::IndexBuffer(Device* owner, UINT length, DWORD usage, D3DFORMAT format, D3DPOOL pool)
    : Buffer(owner, length, usage, pool, GL_ELEMENT_ARRAY_BUFFER), format_(format)
{
}

HRESULT IndexBuffer::QueryInterface(REFGUID iid, void** object)
{
    return QueryFor(this, iid, object, {&IID_IUnknown, &IID_IDirect3DResource9});
}

void IndexBuffer::RangeBounds(UINT start, UINT count, UINT* lowest, UINT* highest)
{
    Bounds& b = lastBounds_;
    // The cache is refreshed when start or count differ, when the buffer has been written since,
    // or while it is locked, since the caller may be writing through the lock.
    if (IsLocked() || b.writeCount != WriteCount() || b.start != start || b.count != count) {
        const bool wide = format_ == D3DFMT_INDEX32;
        // Indices are 4 bytes for D3DFMT_INDEX32 and 2 otherwise: start 10 in a 16-bit buffer
        // begins scanning at byte 20.
        IndexBounds(Memory().data() + std::size_t(start) * (wide ? 4 : 2), count, wide, &b.lowest, &b.highest);
        // While locked the stored count is all ones, so a later call rescans even if no further
        // lock came.
        b.writeCount = IsLocked() ? ~std::uint64_t(0) : WriteCount();
        b.start = start;
        b.count = count;
    }
    *lowest = b.lowest;
    *highest = b.highest;
}

HRESULT IndexBuffer::GetDesc(D3DINDEXBUFFER_DESC* desc)
{
    if (!desc) return D3DERR_INVALIDCALL;
    desc->Format = format_;
    desc->Type = D3DRTYPE_INDEXBUFFER;
    desc->Usage = usage_;
    desc->Pool = pool_;
    desc->Size = length_;
    return D3D_OK;
}

// ---- vertex declarations

VertexDeclaration::VertexDeclaration(Device* owner, std::vector<D3DVERTEXELEMENT9> elements)
    : device_(owner), elements_(std::move(elements))
{
    // The declaration takes a reference on its device; GetDevice adds one more for the caller.
    device_->AddRef();
}

HRESULT VertexDeclaration::GetDevice(IDirect3DDevice9** out)
{
    if (!out) return D3DERR_INVALIDCALL;
    device_->AddRef();
    *out = device_;
    return D3D_OK;
}

HRESULT VertexDeclaration::GetDeclaration(D3DVERTEXELEMENT9* elements, UINT* count)
{
    // count always includes the D3DDECL_END terminator, so 3 elements report 4; when elements is
    // non-null it must have room for that many.
    if (!count) return D3DERR_INVALIDCALL;
    if (elements) {
        std::copy(elements_.begin(), elements_.end(), elements);
        elements[elements_.size()] = D3DDECL_END();
    }
    *count = UINT(elements_.size() + 1);
    return D3D_OK;
}

std::vector<D3DVERTEXELEMENT9> DecodeFvf(DWORD fvf, UINT* stride)
{
    // Elements come out in the order FVF vertices lay their data, all on stream 0, and their total
    // size is reported as stride.
    std::vector<D3DVERTEXELEMENT9> e;
    WORD offset = 0;
    auto add = [&](BYTE type, BYTE usage, BYTE index, WORD size) {
        e.push_back({0, offset, type, D3DDECLMETHOD_DEFAULT, usage, index});
        offset = WORD(offset + size);
    };
    // Example: XYZ | NORMAL | DIFFUSE | TEX1 puts position at 0, normal at 12, colour at 24 and a
    // two-float texcoord at 28, stride 36.
    DWORD position = fvf & D3DFVF_POSITION_MASK;
    int blendWeights = 0;
    switch (position) {
    case D3DFVF_XYZ: add(D3DDECLTYPE_FLOAT3, D3DDECLUSAGE_POSITION, 0, 12); break;
    case D3DFVF_XYZRHW: add(D3DDECLTYPE_FLOAT4, D3DDECLUSAGE_POSITIONT, 0, 16); break;
    case D3DFVF_XYZW: add(D3DDECLTYPE_FLOAT4, D3DDECLUSAGE_POSITION, 0, 16); break;
    // Blend-weight positions add their position after the switch, together with their weights.
    case D3DFVF_XYZB1: blendWeights = 1; break;
    case D3DFVF_XYZB2: blendWeights = 2; break;
    case D3DFVF_XYZB3: blendWeights = 3; break;
    case D3DFVF_XYZB4: blendWeights = 4; break;
    case D3DFVF_XYZB5: blendWeights = 5; break;
    default: break;
    }
    if (blendWeights) {
        add(D3DDECLTYPE_FLOAT3, D3DDECLUSAGE_POSITION, 0, 12);
        bool lastIndices = (fvf & (D3DFVF_LASTBETA_UBYTE4 | D3DFVF_LASTBETA_D3DCOLOR)) != 0;
        // With a LASTBETA flag the last beta holds indices, not a weight: XYZB3 | LASTBETA_UBYTE4
        // gives a 12-byte position, a float2 of weights (8 bytes) and a UBYTE4 of indices (4
        // bytes).
        int weights = blendWeights - (lastIndices ? 1 : 0);
        if (weights > 0) add(BYTE(D3DDECLTYPE_FLOAT1 + std::min(weights, 4) - 1), D3DDECLUSAGE_BLENDWEIGHT, 0, WORD(4 * weights));
        if (lastIndices)
            add((fvf & D3DFVF_LASTBETA_UBYTE4) ? D3DDECLTYPE_UBYTE4 : D3DDECLTYPE_D3DCOLOR, D3DDECLUSAGE_BLENDINDICES, 0, 4);
    }
    if (fvf & D3DFVF_NORMAL) add(D3DDECLTYPE_FLOAT3, D3DDECLUSAGE_NORMAL, 0, 12);
    if (fvf & D3DFVF_PSIZE) add(D3DDECLTYPE_FLOAT1, D3DDECLUSAGE_PSIZE, 0, 4);
    if (fvf & D3DFVF_DIFFUSE) add(D3DDECLTYPE_D3DCOLOR, D3DDECLUSAGE_COLOR, 0, 4);
    if (fvf & D3DFVF_SPECULAR) add(D3DDECLTYPE_D3DCOLOR, D3DDECLUSAGE_COLOR, 1, 4);
    // At most 8 texture coordinate sets are read from the count field.
    UINT texCount = std::min<UINT>((fvf & D3DFVF_TEXCOUNT_MASK) >> D3DFVF_TEXCOUNT_SHIFT, 8);
    for (UINT i = 0; i < texCount; ++i) {
        // Each set's size code sits in two bits from bit 16 upward: set i uses bits 16+2i and
        // 17+2i.
        DWORD sizeBits = (fvf >> (16 + 2 * i)) & 3;
        // Any code other than one, three or four floats gives two floats, so a set with no size
        // bits is float2.
        int count = sizeBits == D3DFVF_TEXTUREFORMAT1 ? 1 : sizeBits == D3DFVF_TEXTUREFORMAT3 ? 3
                    : sizeBits == D3DFVF_TEXTUREFORMAT4 ? 4 : 2;
        add(BYTE(D3DDECLTYPE_FLOAT1 + count - 1), D3DDECLUSAGE_TEXCOORD, BYTE(i), WORD(4 * count));
    }
    if (stride) *stride = offset;
    return e;
}

} // namespace d3d9gl

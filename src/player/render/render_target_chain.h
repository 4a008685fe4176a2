#pragma once
// A ping-pong pair of render-target textures plus a spare, drawn into in place of the
// device's own target. The device's render target 0 and depth-stencil surface are saved by
// BeginDraw and put back by EndDraw. All three textures are A8R8G8B8 render targets with one
// level in the default pool: the owner releases the chain on device loss and creates it
// again after the reset. Everything draws through GetRenderDevice().
#include <array>
#include <initializer_list>

#include "platform/d3d9/d3d9.h"

// The device's render target 0 and depth-stencil surface, kept while something else is
// drawn into.
struct HeldTargets {
    // Keeps device's current surfaces; nothing without a device.
    void Save(IDirect3DDevice9* device);
    // Puts the kept surfaces back on device (a missing target leaves the current one), then
    // forgets them, with or without a device.
    void Restore(IDirect3DDevice9* device);
    void Reset();

    ComPtr<IDirect3DSurface9> target;
    ComPtr<IDirect3DSurface9> depth;
};

class RenderTargetChain {
public:
    RenderTargetChain() = default;
    RenderTargetChain(const RenderTargetChain&) = delete;
    RenderTargetChain& operator=(const RenderTargetChain&) = delete;
    ~RenderTargetChain() { Release(); }

    // Stores the size; with a zero side creates nothing and answers false. Otherwise makes
    // slot 0, slot 1 and the spare in that order (the first failure answers false, what was
    // made stays); the current texture is then the slot of the index, and the size is the
    // one the device gave level 0. Textures the chain already holds at that size are kept
    // and read as transparent black from then on, which is all a new render target holds:
    // making them again would cost an allocation and a fill of every pixel for the same
    // result. Each is cleared only when the chain first binds it as the target or hands it
    // out, whichever comes first.
    bool Create(UINT width, UINT height);
    // Create, then (when it succeeded and there is a source) level 0 of source scaled into
    // level 0 of the current texture. The size is then the one asked for.
    void CreateFrom(IDirect3DTexture9* source, UINT width, UINT height);
    // Saves the device's target 0 and depth surface; the current texture becomes target 0
    // with no depth surface. A second BeginDraw before EndDraw replaces the saved surfaces.
    void BeginDraw();
    // Puts the saved surfaces back (and forgets them); with clear, clears the restored
    // target's colour to transparent white. Answers the current texture (not counted).
    IDirect3DTexture9* EndDraw(bool clear);
    // Slot i becomes the current texture and render target 0 (the depth surface stays);
    // with clear, cleared to transparent black.
    void SelectTarget(int i, bool clear = false);
    // The compositor's layer step. newLayer: the picture so far goes to the spare and the
    // former spare becomes the current texture and target 0, cleared to transparent black.
    // Otherwise the other slot and the spare exchange places. Answers the texture now in the
    // other slot (not counted).
    IDirect3DTexture9* Swap(bool newLayer);
    // Drops the textures and any saved surfaces.
    void Release();
    // The textures of from (and their size) become this chain's, in place of its own; from
    // is then released (a clear they owe comes with them). The index stays this chain's. A
    // slide that starts takes the chain of the slide that ends this way: Create then finds
    // textures of its size and keeps them instead of making new ones, which on a software
    // device costs fresh memory that is zero-filled page by page, tens of milliseconds at
    // every slide change.
    void TakeTextures(RenderTargetChain& from);

    UINT Width() const { return width_; }
    UINT Height() const { return height_; }
    int Index() const { return index_; }
    // Whether the chain has its textures; unlike Current(), never pays a clear they owe.
    bool HasTextures() const { return current_.Get() != nullptr; }
    // The textures, as what they read: one still holding a former drawing since Create is
    // cleared first (the device's target, viewport and scissor rectangle are put back).
    IDirect3DTexture9* Current() const { return HandOut(current_.Get()); }
    IDirect3DTexture9* Slot(int i) const { return HandOut(slots_[i & 1].Get()); }
    IDirect3DTexture9* Spare() const { return HandOut(spare_.Get()); }

private:
    // Forgets texture's owed clear; true when it owed one.
    bool SettleDebt(IDirect3DTexture9* texture) const;
    // texture, cleared first when it owes a clear.
    IDirect3DTexture9* HandOut(IDirect3DTexture9* texture) const;
    // The current texture as render target 0, cleared when asked or when it owes a clear.
    void BindCurrent(bool clear);

    UINT width_ = 0;
    UINT height_ = 0;
    ComPtr<IDirect3DTexture9> current_;
    ComPtr<IDirect3DTexture9> slots_[2];
    ComPtr<IDirect3DTexture9> spare_;
    HeldTargets saved_;
    int index_ = 0;
    // Textures kept by Create that still hold a former drawing and must read as transparent
    // black. Reading one is not a change of what the chain holds, hence mutable.
    mutable std::array<IDirect3DTexture9*, 3> owed_{};
};

// Level 0 of texture as render target 0 of device; nothing for a texture without one.
void SetTextureAsRenderTarget(IDirect3DDevice9* device, IDirect3DTexture9* texture);
// Clears render target 0's colour only (Z 1.0, stencil 0).
void ClearTargetColour(IDirect3DDevice9* device, D3DCOLOR colour);
// A new A8R8G8B8 render target texture, one level, default pool; empty on failure.
ComPtr<IDirect3DTexture9> CreateRenderTargetTexture(IDirect3DDevice9* device, UINT width, UINT height);
// True when texture exists and its level 0 is width x height.
bool HasLevelSize(IDirect3DTexture9* texture, UINT width, UINT height);
// Keeps texture when it already has the size, else puts a new render target texture in its
// place (empty on failure). For targets whose every use clears them first, so that what
// they held before is never seen.
void KeepOrCreateRenderTarget(ComPtr<IDirect3DTexture9>& texture, IDirect3DDevice9* device, UINT width, UINT height);
// Level 0 of each texture cleared to transparent black, the content of a new render target;
// the device's target 0, viewport and scissor rectangle are put back afterwards.
void ClearToNewContent(IDirect3DDevice9* device, std::initializer_list<IDirect3DTexture9*> textures);

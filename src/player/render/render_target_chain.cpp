/*
 * Keeps a pair of ping-pong render-target textures and a spare, binds them in place of the
 * device's own target, and puts the device's surfaces back afterwards. Create keeps textures that
 * already have the asked size and lists them in owed_. Each owed texture is cleared to transparent
 * black the first time BindCurrent binds it or HandOut gives it out, and SettleDebt takes it off
 * the list so it is cleared only once. EndDraw restores what BeginDraw saved in saved_. The free
 * helpers create, size-check, bind and clear render-target textures for this and other code.
 */
#include "player/render/render_target_chain.h"

#include <utility>

#include "player/render/render_device.h"
#include "player/render/texture_utils.h"

void SetTextureAsRenderTarget(IDirect3DDevice9* device, IDirect3DTexture9* texture)
{
    if (!device || !texture) return;
    ComPtr<IDirect3DSurface9> level;
    // Only level 0 is bound; when its surface cannot be got, the device's target stays as it was.
    if (SUCCEEDED(texture->GetSurfaceLevel(0, level.ReleaseAndGetAddressOf()))) device->SetRenderTarget(0, level.Get());
}

void ClearTargetColour(IDirect3DDevice9* device, D3DCOLOR colour)
{
    // A null rectangle list clears the whole target, as far as the viewport and any enabled
    // scissor rectangle allow.
    if (device) device->Clear(0, nullptr, D3DCLEAR_TARGET, colour, 1.0f, 0);
}

void HeldTargets::Save(IDirect3DDevice9* device)
{
    if (!device) return;
    device->GetRenderTarget(0, target.ReleaseAndGetAddressOf());
    device->GetDepthStencilSurface(depth.ReleaseAndGetAddressOf());
}

void HeldTargets::Restore(IDirect3DDevice9* device)
{
    if (device) {
        if (target) device->SetRenderTarget(0, target.Get());
        // The depth surface is set even when the kept one is null, so a device that had none is
        // left with none.
        device->SetDepthStencilSurface(depth.Get());
    }
    // The references are dropped after restoring, so a second Restore only sets a null depth
    // surface.
    Reset();
}

void HeldTargets::Reset()
{
    target.Reset();
    depth.Reset();
}

ComPtr<IDirect3DTexture9> CreateRenderTargetTexture(IDirect3DDevice9* device, UINT width, UINT height)
{
    ComPtr<IDirect3DTexture9> texture;
    if (!device) return texture;
    if (FAILED(device->CreateTexture(width, height, 1, D3DUSAGE_RENDERTARGET, D3DFMT_A8R8G8B8, D3DPOOL_DEFAULT,
                                     texture.ReleaseAndGetAddressOf(), nullptr))) {
        texture.Reset();
    }
    return texture;
}

bool HasLevelSize(IDirect3DTexture9* texture, UINT width, UINT height)
{
    D3DSURFACE_DESC desc{};
    return texture && SUCCEEDED(texture->GetLevelDesc(0, &desc)) && desc.Width == width && desc.Height == height;
}

void KeepOrCreateRenderTarget(ComPtr<IDirect3DTexture9>& texture, IDirect3DDevice9* device, UINT width, UINT height)
{
    if (HasLevelSize(texture.Get(), width, height)) return;
    // The old texture is let go before the new one is made, so this reference does not keep it
    // alive during the allocation.
    texture.Reset();
    texture = CreateRenderTargetTexture(device, width, height);
}

void ClearToNewContent(IDirect3DDevice9* device, std::initializer_list<IDirect3DTexture9*> textures)
{
    if (!device) return;
    HeldTargets saved;
    saved.Save(device);
    D3DVIEWPORT9 viewport{};
    RECT scissor{};
    // Binding a render target resets the viewport and scissor rectangle to the whole target, so
    // both are read first and set again after the targets are restored.
    const bool hasViewport = SUCCEEDED(device->GetViewport(&viewport));
    const bool hasScissor = SUCCEEDED(device->GetScissorRect(&scissor));
    for (IDirect3DTexture9* texture : textures) {
        if (!texture) continue;
        SetTextureAsRenderTarget(device, texture);
        // Each clear covers the whole texture, because the fresh binding has just sized the
        // viewport and scissor rectangle to it.
        ClearTargetColour(device, 0x00000000);
    }
    saved.Restore(device);
    if (hasViewport) device->SetViewport(&viewport);
    if (hasScissor) device->SetScissorRect(&scissor);
}

bool RenderTargetChain::Create(UINT width, UINT height)
{
    width_ = width;
    height_ = height;
    if (width == 0 || height == 0) return false;
    // All three textures must match; one that is missing or has another size makes all three new.
    if (HasLevelSize(slots_[0].Get(), width, height) && HasLevelSize(slots_[1].Get(), width, height) &&
        HasLevelSize(spare_.Get(), width, height)) {
        // Every kept texture owes a clear; order within owed_ does not matter, because SettleDebt
        // searches the whole list.
        owed_ = {slots_[0].Get(), slots_[1].Get(), spare_.Get()};
        current_ = slots_[index_ & 1];
        return true;
    }
    // Everything, the owed list included, is dropped before allocating, so no stale pointer stays
    // in owed_.
    current_.Reset();
    slots_[0].Reset();
    slots_[1].Reset();
    spare_.Reset();
    owed_ = {};
    IDirect3DDevice9* device = GetRenderDevice();
    for (ComPtr<IDirect3DTexture9>* texture : {&slots_[0], &slots_[1], &spare_}) {
        *texture = CreateRenderTargetTexture(device, width, height);
        // On failure the textures made so far stay, but current_ stays empty, so HasTextures
        // answers false.
        if (!*texture) return false;
    }
    current_ = slots_[index_ & 1];
    D3DSURFACE_DESC desc{};
    // The size reported is the one level 0 actually got, which may differ from the size asked for.
    if (SUCCEEDED(current_->GetLevelDesc(0, &desc))) {
        width_ = desc.Width;
        height_ = desc.Height;
    }
    return true;
}

void RenderTargetChain::CreateFrom(IDirect3DTexture9* source, UINT width, UINT height)
{
    if (!Create(width, height) || !source) return;
    width_ = width;
    height_ = height;
    // A copy that fails half-way must not leave the former drawing showing.
    CopyTextureLevel(HandOut(current_.Get()), 0, source, 0);
}

bool RenderTargetChain::SettleDebt(IDirect3DTexture9* texture) const
{
    if (!texture) return false;
    // A reference into owed_, so the matching entry itself is nulled; one call settles at most one
    // entry.
    for (IDirect3DTexture9*& owed : owed_) {
        if (owed != texture) continue;
        owed = nullptr;
        return true;
    }
    return false;
}

IDirect3DTexture9* RenderTargetChain::HandOut(IDirect3DTexture9* texture) const
{
    // ClearToNewContent puts back the target, viewport and scissor rectangle, so a hand-out in the
    // middle of a draw leaves the bound target as it was.
    if (SettleDebt(texture)) ClearToNewContent(GetRenderDevice(), {texture});
    return texture;
}

void RenderTargetChain::BindCurrent(bool clear)
{
    IDirect3DDevice9* device = GetRenderDevice();
    if (!device) return;
    SetTextureAsRenderTarget(device, current_.Get());
    // Without textures the device's own target is still bound: leave it alone. A clear owed
    // since Create is made here, as the first thing drawn into the target, where it costs
    // next to nothing; made at Create it would wait for everything drawn before it.
    const bool owed = SettleDebt(current_.Get());
    if (current_ && (clear || owed)) ClearTargetColour(device, 0x00000000);
}

void RenderTargetChain::BeginDraw()
{
    IDirect3DDevice9* device = GetRenderDevice();
    if (!device) return;
    saved_.Save(device);
    device->SetDepthStencilSurface(nullptr);
    BindCurrent(false);
}

IDirect3DTexture9* RenderTargetChain::EndDraw(bool clear)
{
    IDirect3DDevice9* device = GetRenderDevice();
    // With a null device, Restore still forgets the saved surfaces.
    saved_.Restore(device);
    if (clear) ClearTargetColour(device, 0x00FFFFFF);
    return HandOut(current_.Get());
}

void RenderTargetChain::SelectTarget(int i, bool clear)
{
    // Only the low bit is kept: both 3 and -1 select slot 1.
    index_ = i & 1;
    current_ = slots_[index_];
    BindCurrent(clear);
}

IDirect3DTexture9* RenderTargetChain::Swap(bool newLayer)
{
    if (newLayer) {
        // Example with index 0: slot 0 and the spare trade places, so the picture so far is now
        // the spare. The former spare is then bound and cleared, and slot 1 is answered.
        std::swap(slots_[index_], spare_);
        SelectTarget(index_, true);
    } else {
        // current_ is untouched, because the slot exchanged is not the current one.
        std::swap(slots_[(index_ + 1) & 1], spare_);
    }
    return HandOut(slots_[(index_ + 1) & 1].Get());
}

void RenderTargetChain::TakeTextures(RenderTargetChain& from)
{
    if (&from == this) return;
    Release();
    slots_[0] = std::move(from.slots_[0]);
    slots_[1] = std::move(from.slots_[1]);
    spare_ = std::move(from.spare_);
    // The owed pointers are copied as they are, since they name the textures this chain now holds.
    owed_ = from.owed_;
    // current_ follows this chain's index, which may pick a different slot from the one that was
    // from's current texture.
    current_ = slots_[index_];
    width_ = from.width_;
    height_ = from.height_;
    // Until this call, from.current_ still holds a reference to its current texture; the call also
    // empties from's owed list.
    from.Release();
}

void RenderTargetChain::Release()
{
    current_.Reset();
    slots_[0].Reset();
    slots_[1].Reset();
    spare_.Reset();
    saved_.Reset();
    owed_ = {};
}

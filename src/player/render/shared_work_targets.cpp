#include "player/render/shared_work_targets.h"

#include <vector>

#include "player/render/render_target_chain.h"

namespace {

struct SharedTarget {
    IDirect3DDevice9* device;
    UINT width;
    UINT height;
    int slot;
    ComPtr<IDirect3DTexture9> texture;
};

std::vector<SharedTarget>& Targets()
{
    static std::vector<SharedTarget> targets;
    return targets;
}

// Whether anything but the list holds texture.
bool HeldElsewhere(IDirect3DTexture9* texture)
{
    texture->AddRef();
    return texture->Release() > 1;
}

// Whether texture still belongs to device. A target can outlive its device (an effect still
// holding it as a parameter keeps it in the list), and a later device may be made at the same
// address: its blurs must not be handed a texture that has no storage on it.
bool OwnedBy(IDirect3DTexture9* texture, IDirect3DDevice9* device)
{
    ComPtr<IDirect3DDevice9> owner;
    return SUCCEEDED(texture->GetDevice(owner.ReleaseAndGetAddressOf())) && owner.Get() == device;
}

} // namespace

ComPtr<IDirect3DTexture9> SharedWorkTarget(IDirect3DDevice9* device, UINT width, UINT height, int slot)
{
    if (!device) return {};
    std::erase_if(Targets(), [](const SharedTarget& t) { return !OwnedBy(t.texture.Get(), t.device); });
    for (const SharedTarget& t : Targets())
        if (t.device == device && t.width == width && t.height == height && t.slot == slot) return t.texture;
    ComPtr<IDirect3DTexture9> texture = CreateRenderTargetTexture(device, width, height);
    if (texture) Targets().push_back({device, width, height, slot, texture});
    return texture;
}

void ReleaseUnheldWorkTargets()
{
    std::vector<SharedTarget>& targets = Targets();
    std::erase_if(targets, [](const SharedTarget& t) { return !HeldElsewhere(t.texture.Get()); });
}

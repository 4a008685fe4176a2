#include "player/resources/doc_res_manager.h"

#include "platform/d3dx9/textures/d3dx9_textures.h"
#include "player/render/render_device.h"

DS_DocResManager::DS_DocResManager()
    : cache_(std::make_unique<TextureCache>()), tables_(std::make_unique<DocResTables>()),
      canvas_(std::make_unique<DocCanvas>())
{
    SetCurrentTextureCache(cache_.get());
}

DS_DocResManager::~DS_DocResManager()
{
    OnLostDevice();
    // Nothing may reach the cache once it is gone; the next document makes its own current.
    if (GetCurrentTextureCache() == cache_.get()) SetCurrentTextureCache(nullptr);
    cache_.reset();
    tables_.reset();
}

DS_DocResManager* GetCurrentDocResManager() { return dynamic_cast<DS_DocResManager*>(GetThreadDocResManager()); }

bool DS_DocResManager::AddImageLinkToSaveTables(const DS_FileLink3& link)
{
    if (link.path.empty()) return true;
    const FileLinkKey key = link.Key();
    DocResTables& t = *tables_;
    if (auto set = frameSets.find(key); set != frameSets.end()) {
        t.frameTimes[key] = set->second.durations;
        imageSaves[key] = images[key];
    } else {
        const LinkTextureSet& textures = t.linkTextures[key];
        if (!textures.frameTimes.empty()) t.frameTimes[key] = textures.frameTimes;
        t.imageLinkSaveRecords[key] = t.liveRecords[key];
    }
    return true;
}

void DS_DocResManager::KeepLinkRecordsForSave(const DS_FileLink3& link)
{
    const FileLinkKey key = link.Key();
    tables_->linkSaveRecords[key] = tables_->liveRecords[key];
}

ComPtr<IDirect3DTexture9>& DS_DocResManager::GetTextureByGuid(const GuidImageKey& key)
{
    ComPtr<IDirect3DTexture9>& slot = tables_->guidTextures[key];
    if (slot) return slot;
    const auto found = images.find(GuidToString(key.id));
    if (found == images.end() || found->second.size() != 1) return slot;
    const ImageEntry& image = found->second.front();
    if (image.bytes.Size() == 0) return slot;
    D3DXCreateTextureFromFileInMemoryEx(GetRenderDevice(), image.bytes.Data(), image.bytes.Size(),
                                        D3DX_DEFAULT_NONPOW2, D3DX_DEFAULT_NONPOW2, 1, 0, D3DFMT_UNKNOWN,
                                        D3DPOOL_MANAGED, D3DX_FILTER_NONE, D3DX_FILTER_NONE, 0, nullptr, nullptr,
                                        slot.ReleaseAndGetAddressOf());
    return slot;
}

RenderTargetChain* DS_DocResManager::GetRenderTargetByGuid(const GuidImageKey& key)
{
    std::unique_ptr<RenderTargetChain>& chain = tables_->guidTargets[key];
    if (!chain) {
        chain = std::make_unique<RenderTargetChain>();
        chain->CreateFrom(tables_->guidTextures[key].Get(), 512, 512);
    }
    return chain.get();
}

void DS_DocResManager::OnLostDevice()
{
    LoseLosables();
    for (auto& [key, effect] : tables_->effects)
        if (effect) effect->OnLostDevice();
    for (auto& [key, chain] : tables_->guidTargets)
        if (chain) chain->Release();
}

void DS_DocResManager::OnResetDevice()
{
    ResetLosables();
    for (auto& [key, effect] : tables_->effects)
        if (effect) effect->OnResetDevice();
    // Every slide's activation resets the document though nothing was lost: a chain that still
    // holds its textures keeps them and its drawing (each user clears it before drawing), rather
    // than clearing and seeding them again at every slide change.
    for (auto& [key, chain] : tables_->guidTargets)
        if (chain && !chain->HasTextures())
            chain->CreateFrom(tables_->guidTextures[key].Get(), chain->Width(), chain->Height());
}

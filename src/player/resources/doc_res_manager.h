#pragma once
// The document resources: the bytes of the images, effect sources and meshes a project's
// links name, frame times, images kept under GUIDs, the device objects made from them, the
// device-loss registry and the canvas. The last object of a project file; the current
// document of the thread is where every drawing class resolves its resources.
#include <cstdint>
#include <memory>

#include "framework/archive/item.h"
#include "platform/d3dx9/effects/d3dx9_effect.h"
#include "player/render/link_texture_set.h"
#include "player/render/render_target_chain.h"
#include "player/resources/doc_canvas.h"
#include "player/resources/doc_res_manager_tmp.h"
#include "player/resources/doc_res_tables.h"
#include "player/resources/texture_cache.h"

class DS_DocResManager : public DS_IOF_Item, public ZQI_DocResManagerTmp {
public:
    // Makes its own texture cache the current one.
    DS_DocResManager();
    ~DS_DocResManager() override;

    // Reads the tables the stored version carries (1: parts 1-2, 2: 1-3, 3: 1-4, any other:
    // all five) and makes textures for the image links and GUID images. Throws DS_Error on
    // bad data, before anything is sized from it.
    bool Load(DS_IOF_Archive& ar, std::uint32_t version);
    // Writes the record (version 4) from the save tables, then empties them.
    bool Save(DS_IOF_Archive& ar) override;

    // Keeps what an image link resolved to in the save tables (true).
    bool AddImageLinkToSaveTables(const DS_FileLink3& link);
    // Keeps the records of a non-image link in the save tables.
    void KeepLinkRecordsForSave(const DS_FileLink3& link);

    // The texture slot of the image kept under the key's GUID, made on first use from the
    // image table's single image for the GUID's text; empty when there is no single image.
    ComPtr<IDirect3DTexture9>& GetTextureByGuid(const GuidImageKey& key);
    // The key's 512 x 512 chain seeded with its GUID texture, made on first use.
    RenderTargetChain* GetRenderTargetByGuid(const GuidImageKey& key);

    void OnLostDevice();
    // Registered objects and effects are reset; GUID chains that were lost are made again at
    // their size and seeded again; those that still hold their textures stay as they are.
    void OnResetDevice();

    // Link resolution.
    bool LoadImageBytes(const DS_FileLink3& link, ImageList& images) override;
    LinkTextureSet& GetLinkTextures(const DS_FileLink3& link);
    LinkTextureSet& GetModuleTextureSet(const DS_FileLink3& link);
    DS_ImageFileLink MakeImageLinkFromEntry(const ResourceFileRecord& record);
    DS_ImageFileLink MakeImageLinkFromEntries(const std::vector<ResourceFileRecord>& records,
                                              const std::vector<float>& frameTimes);
    // The module's effect source first, else the one stored for the link; null (with one
    // message per link) when neither gives an effect.
    ComPtr<ID3DXEffect> GetEffect(const DS_FileLink3& effectLink);

    DocCanvas& Canvas() { return *canvas_; }
    DocResTables& Tables() { return *tables_; }
    TextureCache& Cache() { return *cache_; }

private:
    // Empties the tables collected for saving.
    void ClearSaveTables();
    // The current cache (this document's own when none is current).
    TextureCache& CurrentCache();
    // The link's set becomes the one texture of a record naming the link's module resource.
    void LoadModuleTexture(const DS_FileLink3& link, LinkTextureSet& set);
    void FillFromRecords(LinkTextureSet& set, const std::vector<ResourceFileRecord>& records);

    std::unique_ptr<TextureCache> cache_;
    std::unique_ptr<DocResTables> tables_;
    std::unique_ptr<DocCanvas> canvas_;
};

// The thread's current document, or null (none, or the slot holds only a registry).
DS_DocResManager* GetCurrentDocResManager();

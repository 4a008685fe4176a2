// Turning links into bytes and device objects: image bytes from a module, the executable, a
// file or an image pack; texture sets of module resources; effects.
#include "platform/d3dx9/effects/d3dx9_effect.h"
#include "player/render/render_device.h"
#include "player/resources/doc_res_manager.h"
#include "player/resources/effect_report.h"
#include "player/resources/image_pack.h"
#include "player/resources/module_resources.h"
#include "player/resources/stored_paths.h"

namespace {

// Bytes that are a pack give its images; any other bytes are one image named name.
void TakeImageBytes(const std::uint8_t* bytes, std::size_t size, const zqi_string& name, ImageList& images)
{
    // A pack replaces what images held, and a malformed pack leaves it as it was; plain bytes are
    // appended as one more entry.
    if (HasImagePackMagic(bytes, size)) {
        ReadImagePack(bytes, size, images);
        return;
    }
    ImageEntry image;
    image.bytes.Allocate(static_cast<std::uint32_t>(size));
    // The entry owns a copy, so it outlives the module resource or file buffer the bytes came
    // from.
    std::memcpy(image.bytes.Data(), bytes, size);
    image.name = name;
    images.push_back(std::move(image));
}

// A record naming the link's module resource: no path, no bytes.
ResourceFileRecord ModuleRecord(const DS_FileLink3& link)
{
    ResourceFileRecord record;
    // The low 32 bits of the id: an id of 0x100000007 gives resource id 7.
    record.resourceId = static_cast<std::uint32_t>(static_cast<std::uint64_t>(link.id));
    record.moduleName = link.path;
    return record;
}

}  // namespace

TextureCache& DS_DocResManager::CurrentCache()
{
    TextureCache* current = GetCurrentTextureCache();
    // A cache made current elsewhere takes precedence over the document's own cache.
    return current ? *current : *cache_;
}

bool DS_DocResManager::LoadImageBytes(const DS_FileLink3& link, ImageList& list)
{
    const zqi_string extension = link.GetLowerExtension();
    // The extension is lower-cased, so a path ending in .DLL is also a module link.
    if (extension == u".dll") {
        const auto bytes = FindModuleResource(LoadDataModuleCached(link.path), link.ResourceId(), kImageResourceType);
        // A missing resource adds nothing, yet the call still returns true.
        if (!bytes.empty()) TakeImageBytes(bytes.data(), bytes.size(), link.GetFileName(), list);
        return true;
    }
    // GIF pictures exist only as images the document stored.
    if (extension == u".gif") return true;
    SharedByteBuffer file;
    ReadWholeFile(link.path, file);
    // A file of 5 bytes or fewer adds nothing to the list.
    if (file.Size() > 5) TakeImageBytes(file.Data(), file.Size(), link.GetFileName(), list);
    return true;
}

void DS_DocResManager::FillFromRecords(LinkTextureSet& set, const std::vector<ResourceFileRecord>& records)
{
    for (const ResourceFileRecord& record : records) {
        const TextureRef made = CurrentCache().GetTexture(record);
        set.frames.push_back(made.texture);
        // Size and aspect are overwritten per record, so the set ends with the last record's:
        // 64x64 then 128x128 leaves 128x128.
        set.width = made.width;
        set.height = made.height;
        set.aspect = made.aspect;
    }
}

void DS_DocResManager::LoadModuleTexture(const DS_FileLink3& link, LinkTextureSet& set)
{
    const ResourceFileRecord record = ModuleRecord(link);
    std::vector<ResourceFileRecord>& live = tables_->liveRecords[link.Key()];
    // Only the first call seeds the live records; later calls keep what is there.
    if (live.empty()) live.push_back(record);
    // Clearing first leaves the set with exactly this record's frame.
    set.frames.clear();
    FillFromRecords(set, {record});
    set.frameStart = 0.0f;
}

LinkTextureSet& DS_DocResManager::GetLinkTextures(const DS_FileLink3& link)
{
    const FileLinkKey key = link.Key();
    // operator[] makes an empty set for an unseen key, and a set that already has frames is
    // returned as it is.
    LinkTextureSet& set = tables_->linkTextures[key];
    if (!set.frames.empty()) return set;
    // Module links and empty paths (the executable) are loaded here; other paths only get a
    // live-record entry, possibly empty, and their set comes back without frames.
    if (!link.IsNotDll() || link.path.empty())
        LoadModuleTexture(link, set);
    else
        tables_->liveRecords[key];
    return set;
}

LinkTextureSet& DS_DocResManager::GetModuleTextureSet(const DS_FileLink3& link)
{
    const FileLinkKey key = link.Key();
    LinkTextureSet& set = tables_->linkTextures[key];
    if (!set.frames.empty()) return set;
    const auto bytes = FindModuleResource(LoadDataModuleCached(link.path), link.ResourceId(), kImageResourceType);
    std::vector<float> times;
    std::vector<ResourceFileRecord> records;
    // A missing resource or an unreadable texture set returns the set unchanged and records
    // nothing.
    if (bytes.empty() || !ReadStoredTextureSet(bytes, times, records)) return set;
    set.frameTimes = std::move(times);
    std::vector<ResourceFileRecord>& live = tables_->liveRecords[key];
    // The stored records replace any live ones for this key, and the frames are made from them.
    live = std::move(records);
    FillFromRecords(set, live);
    return set;
}

DS_ImageFileLink DS_DocResManager::MakeImageLinkFromEntry(const ResourceFileRecord& record)
{
    // A record of resource id 0 yields a fresh key each time, so its set and live records are new.
    const DS_FileLink3 link = DS_FileLink3::FromResourceEntry(record);
    const FileLinkKey key = link.Key();
    std::vector<ResourceFileRecord>& live = tables_->liveRecords[key];
    if (live.empty()) live.push_back(record);
    LinkTextureSet& set = tables_->linkTextures[key];
    set.frames.clear();
    FillFromRecords(set, {record});
    set.frameStart = 0.0f;
    return DS_ImageFileLink(link.path, link.id);
}

DS_ImageFileLink DS_DocResManager::MakeImageLinkFromEntries(const std::vector<ResourceFileRecord>& records,
                                                            const std::vector<float>& frameTimes)
{
    if (records.empty()) return DS_ImageFileLink();
    const DS_FileLink3 link = DS_FileLink3::FromResourceEntry(records.front());
    const FileLinkKey key = link.Key();
    LinkTextureSet& set = tables_->linkTextures[key];
    // A key that already has frames keeps them, its live records and its frame times; the given
    // records are then not added.
    if (set.frames.empty()) {
        FillFromRecords(set, records);
        std::vector<ResourceFileRecord>& live = tables_->liveRecords[key];
        live.insert(live.end(), records.begin(), records.end());
        set.frameTimes = frameTimes;
    }
    return DS_ImageFileLink(link.path, link.id);
}

ComPtr<ID3DXEffect> DS_DocResManager::GetEffect(const DS_FileLink3& effectLink)
{
    const FileLinkKey key = effectLink.Key();
    ComPtr<ID3DXEffect>& slot = tables_->effects[key];
    if (slot) return slot;
    // The same source gives the same failure: it is not compiled again.
    if (tables_->failedEffects.count(key)) return nullptr;
    std::vector<ResourceFileRecord>& live = tables_->liveRecords[key];
    if (live.empty()) live.push_back(ModuleRecord(effectLink));
    const auto source = FindModuleResource(LoadDataModuleCached(effectLink.path), effectLink.ResourceId(), RT_RCDATA);
    // A found source replaces the bytes of the key's last live record.
    if (!source.empty()) live.back().SetData(source.data(), static_cast<std::uint32_t>(source.size()));
    const ResourceFileRecord& record = live.back();
    // Without bytes nothing is compiled, and the key counts as failed below.
    if (record.HasData())
        D3DXCreateEffect(GetRenderDevice(), record.Data(), record.Size(), nullptr, nullptr, 0, nullptr,
                         slot.ReleaseAndGetAddressOf(), nullptr);
    if (!slot) {
        tables_->failedEffects.insert(key);
        ReportEffectUnavailable(key);
    }
    return slot;
}

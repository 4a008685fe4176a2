#pragma once
// The document's tables: raw records kept per link (those read and those collected for
// saving), frame times, images kept under GUIDs, and the device objects made from them.
#include <map>
#include <memory>
#include <set>
#include <vector>

#include "framework/archive/records.h"
#include "platform/d3dx9/effects/d3dx9_effect.h"
#include "player/render/link_texture_set.h"
#include "player/render/textured_mesh_node.h"
#include "player/render/render_target_chain.h"
#include "player/resources/file_link_key.h"
#include "player/resources/guid_image_key.h"

using RecordTable = std::map<FileLinkKey, std::vector<ResourceFileRecord>>;
using FrameTimeTable = std::map<FileLinkKey, std::vector<float>>;

struct DocResTables {
    // Records of non-image links collected while saving; stored part 3.
    RecordTable linkSaveRecords;
    // Records of image links collected while saving; stored part 1.
    RecordTable imageLinkSaveRecords;
    // Frame times of animated links; stored part 2.
    FrameTimeTable frameTimes;
    // Images kept under a GUID; stored part 4.
    std::map<GuidImageKey, EmbeddedFileRecord> guidImages;
    std::map<FileLinkKey, LinkTextureSet> linkTextures;
    std::map<GuidImageKey, std::unique_ptr<RenderTargetChain>> guidTargets;
    std::map<FileLinkKey, ComPtr<ID3DXEffect>> effects;
    // Links whose effect source did not compile: the same bytes are not compiled again.
    std::set<FileLinkKey> failedEffects;
    // The records of every link the document knows: the source of its textures, effects
    // and meshes.
    RecordTable liveRecords;
    std::map<GuidImageKey, ComPtr<IDirect3DTexture9>> guidTextures;
    // Meshes made from the records of a mesh link, and the links that gave none.
    std::map<FileLinkKey, MeshBuffers> meshes;
    std::set<FileLinkKey> failedMeshes;
};

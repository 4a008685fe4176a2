/*
 * Binds mesh nodes to meshes cached per document. BindFiles sets the texture from the image link's
 * current frame and then calls BindMeshFile. BindMeshFile looks the mesh up in the document's
 * table by (path, id) and loads it on first use through LoadMeshEntry. A key that fails is kept in
 * failedMeshes, so it is not loaded again and is reported once.
 */
#include "objects/mesh_binding.h"

#include <cstdio>
#include <set>

#include "platform/win32/text_encoding.h"
#include "player/resources/doc_res_manager.h"
#include "player/resources/mesh_loading.h"
#include "player/resources/module_resources.h"

namespace {

void ReportMeshUnavailable(const FileLinkKey& link)
{
    // The set is static, so each key is reported once per process.
    static std::set<FileLinkKey> reported;
    if (!reported.insert(link).second) return;
    std::fprintf(stderr,
                 "morvelin: no mesh for link \"%s\" (id %lld): neither its module nor the project holds one that "
                 "loads\n",
                 Utf16ToUtf8(link.path).c_str(), static_cast<long long>(link.id));
}

// The entry made from the link's first record, the record being added and filled from the
// link's module when the document has none with bytes.
void LoadMeshEntry(DocResTables& tables, const DS_FileLink3& link, MeshBuffers& entry)
{
    const FileLinkKey key = link.Key();
    // For a key that already failed, the entry is left empty and no load is tried.
    if (tables.failedMeshes.count(key)) return;
    std::vector<ResourceFileRecord>& records = tables.liveRecords[key];
    // When the document has no record for the link, one naming the link's module and id is added,
    // so later loads find it.
    if (records.empty()) {
        ResourceFileRecord record;
        record.resourceId = static_cast<std::uint32_t>(static_cast<std::uint64_t>(link.id));
        record.moduleName = link.path;
        records.push_back(std::move(record));
    }
    ResourceFileRecord& first = records.front();
    // Bytes come from the module only when the record has none of its own.
    if (!first.HasData()) LoadRecordFromModule(first);
    if (!first.HasData() || !LoadMeshFromMemory(first.Data(), first.Size(), kMeshVertexStride, entry)) {
        // On failure the entry is reset, so its faceCount is 0 and the node draws nothing.
        entry = MeshBuffers{};
        tables.failedMeshes.insert(key);
        ReportMeshUnavailable(key);
    }
}

}  // namespace

void BindFiles(TexturedMeshNode& node, const DS_FileLink3& mesh, const DS_ImageFileLink& image)
{
    if (DS_DocResManager* document = GetCurrentDocResManager()) {
        const LinkTextureSet& set = document->GetLinkTextures(image);
        // A frame index outside the list leaves the node without a texture.
        if (set.currentFrame < set.frames.size())
            node.texture = set.frames[set.currentFrame];
        else
            node.texture.Reset();
    } else {
        node.texture.Reset();
    }
    BindMeshFile(node, mesh);
}

void BindMeshFile(TexturedMeshNode& node, const DS_FileLink3& mesh)
{
    DS_DocResManager* document = GetCurrentDocResManager();
    if (!document) {
        node.SetMesh(MeshBuffers{});
        return;
    }
    // Keyed by path and id: the body and the wings name two meshes of one module.
    MeshBuffers& entry = document->Tables().meshes[mesh.Key()];
    // A face count of 0 means not yet loaded or already failed; LoadMeshEntry returns at once for
    // keys that failed.
    if (entry.faceCount == 0) LoadMeshEntry(document->Tables(), mesh, entry);
    // Every node naming this key is given the same table entry.
    node.SetMesh(entry);
}

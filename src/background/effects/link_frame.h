#pragma once
// Image links of the effects: the texture of a link's current frame in the current document,
// or null where there is no document or the link yields no frame (an empty set is never
// indexed); and a link's stored form, its bytes kept by the document for saving.
#include "framework/archive/archive.h"
#include "player/resources/doc_res_manager.h"

inline void WriteImageLink(DS_IOF_Archive& ar, const DS_ImageFileLink& link)
{
    if (DS_DocResManager* document = GetCurrentDocResManager()) document->AddImageLinkToSaveTables(link);
    ar.WriteWString(link.path);
    ar.WriteUInt64(static_cast<std::uint64_t>(link.id));
}

inline ComPtr<IDirect3DTexture9> CurrentLinkFrame(const DS_ImageFileLink& link)
{
    IDirect3DTexture9* texture = nullptr;
    if (DS_DocResManager* document = GetCurrentDocResManager()) {
        const LinkTextureSet& set = document->GetLinkTextures(link);
        if (set.currentFrame < set.frames.size()) texture = set.frames[set.currentFrame].Get();
    }
    return ComPtr<IDirect3DTexture9>::Share(texture);
}

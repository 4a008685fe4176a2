#pragma once
// The texture of an image link's current frame in the current document, or null where there
// is no document or the link yields no frame: an empty set is never indexed.
#include "player/resources/doc_res_manager.h"

inline ComPtr<IDirect3DTexture9> CurrentLinkFrame(const DS_ImageFileLink& link)
{
    IDirect3DTexture9* texture = nullptr;
    if (DS_DocResManager* document = GetCurrentDocResManager()) {
        const LinkTextureSet& set = document->GetLinkTextures(link);
        if (set.currentFrame < set.frames.size()) texture = set.frames[set.currentFrame].Get();
    }
    return ComPtr<IDirect3DTexture9>::Share(texture);
}

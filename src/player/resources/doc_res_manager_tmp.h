#pragma once
// The document's image tables: the images stored for each image link (or loaded for it on
// demand) and the frame sets of textures made from them.
#include <map>

#include "player/render/texture_frame_set.h"
#include "player/resources/file_link.h"
#include "player/resources/image_entry.h"
#include "player/resources/zqi_doc_res_manager.h"

class ZQI_DocResManagerTmp : public ZQI_DocResManager {
public:
    // Finds images for a link the image table has none for. Here: none, false.
    virtual bool LoadImageBytes(const DS_FileLink3& link, ImageList& images);

    // The link's frame set, built on first use from its images (loaded when the table has
    // none) with filter; GIF images become DXT1 textures. A link without images gives an
    // empty set, and the next call looks again.
    TextureFrameSet& GetTextureFrameSet(const DS_FileLink3& link, DWORD filter);

    ImageTable images;
    ImageTable imageSaves;
    std::map<FileLinkKey, TextureFrameSet> frameSets;
};

// Textures of the images in a frame set (durations from their frame times). With filter
// NONE an image keeps its size in a larger texture, and the scales say how much it covers.
void BuildFrameSet(TextureFrameSet& set, const ImageList& images, D3DFORMAT format, DWORD filter);

#pragma once
// The texture-source parameter a particle object holds: the shared source, the frame sets
// loaded for its image links, and the clock that cycles their frames.
#include <vector>

#include "framework/params/ds_safe_ptr.h"
#include "framework/params/scaled_params.h"
#include "player/render/texture_frame_set.h"
#include "player/resources/texture_source.h"

class DS_IOF_Archive;

class ZQI_AlerterTextureSRC : public MediaParamT<DS_SafePtr<ZQI_TextureSRC>> {
public:
    // No source; frame speed 100 % (derived 1.0), forward.
    ZQI_AlerterTextureSRC();

    // One frame set per image link of the source, from the current document (none without
    // one). A source whose intParam is 0 takes its frame speed unscaled from then on.
    bool LoadFrames(DWORD filter);
    // Every frame texture carries premultiplied alpha, each premultiplied at most once even
    // when several sources share it.
    void PremultiplyFrames();
    // The frame clock moves by the speed times the step (at most 0.2 s) and every frame set
    // cycles forward (direction 0) or backward at the new time.
    void Advance(float dt);
    // A copy of frame set index (a reference per texture); index below the set count.
    TextureFrameSet CopyFrameSet(std::size_t index) const { return frames[index]; }

    MediaSpeedParam frameSpeed;
    MediaParamT<int> direction;
    std::vector<TextureFrameSet> frames;
};

// The source as an object record of its kind, then frame speed (announced when it changes)
// and direction (not announced).
void ReadAlerterTextureSRC(DS_IOF_Archive& ar, ZQI_AlerterTextureSRC& param);
// The source written whole (an empty custom source stands for none, so the record reads
// back), then frame speed and direction.
void WriteAlerterTextureSRC(DS_IOF_Archive& ar, const ZQI_AlerterTextureSRC& param);
void WriteTextureSource(DS_IOF_Archive& ar, ZQI_TextureSRC* source);
// The current frame of the first frame set, or null without one.
IDirect3DTexture9* CurrentFrameOf(const ZQI_AlerterTextureSRC& param);

// The private-data tag of a texture whose colours are premultiplied: 2 bytes, value 1.
inline constexpr GUID kPremultipliedTag{
    0xFC4E11FD, 0x5193, 0x4726, {0xBE, 0x4E, 0xFC, 0x16, 0x6E, 0x3E, 0x43, 0x5C}};

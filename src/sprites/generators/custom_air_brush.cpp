/*
 * Attach fetches the brush picture's frames from the current document's resources. Update advances
 * the frame clock and selects the frame at its total, and Draw hands that frame to the blend mask.
 * Save and Read keep the picture link and the frame speed ahead of the air brush level.
 */
#include "sprites/generators/custom_air_brush.h"

#include "framework/archive/archive.h"
#include "player/resources/doc_res_manager.h"
#include "player/resources/file_link_io.h"
#include "sprites/generators/particles_obj.h"

DS_CustomAirBrush::DS_CustomAirBrush() { InitGeneratorSlider(frameSpeed, 0.01f, 0.0f, 1u); }

void DS_CustomAirBrush::Attach(DS_ParticlesObj& object)
{
    DS_AirBrush::Attach(object);
    CreateMaskTarget();
    DS_DocResManager* document = GetCurrentDocResManager();
    // With no current document the set stays empty, so Draw passes null.
    customSet = document ? document->GetLinkTextures(customImage) : LinkTextureSet{};
    // The aspect is set before the rebuild so that the quads take the picture's proportions.
    aspect = customSet.aspect;
    RebuildQuads();
}

void DS_CustomAirBrush::Update(float t, DS_ParticlesObj& object)
{
    (void)object;
    frameSpeed.Advance(t);
    customSet.AdvanceFrame(frameSpeed.total);
}

void DS_CustomAirBrush::Draw(DS_ABRender& renderer, DS_ParticlesObj& object)
{
    // Checking the index against the size means an empty set gives null instead of reading past
    // its end.
    const bool has = customSet.currentFrame < customSet.frames.size();
    DrawBlendMasked(renderer, object, has ? customSet.frames[customSet.currentFrame].Get() : nullptr);
}

bool DS_CustomAirBrush::Save(DS_IOF_Archive& ar)
{
    ar.WriteClassHeader(u"DS_CustomAirBrush", kVersion);
    WriteImageFileLink(ar, customImage);
    ar.WriteUInt(frameSpeed.value);
    return WriteAirBrushLevel(ar);
}

bool DS_CustomAirBrush::Read(DS_IOF_Archive& ar, std::uint32_t version)
{
    (void)version;
    ReadImageFileLink(ar, customImage);
    frameSpeed.Set(ar.ReadUInt(), nullptr);
    return DS_AirBrush::Read(ar, ar.ReadClassHeader());
}

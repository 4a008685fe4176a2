/*
 * Loads and stores the textured generator level. Attach resolves each picture link to a texture
 * set and the effect link to an effect through the current document, and CurrentTexture picks a
 * set's current frame for the draws. WriteTexLevel and Read keep one field order; the flips and
 * the texture kind are read only from newer versions.
 */
#include "sprites/generators/tex_particle_generator.h"

#include "framework/archive/archive.h"
#include "framework/params/param_io.h"
#include "player/resources/doc_res_manager.h"
#include "player/resources/file_link_io.h"
#include "sprites/generators/particles_obj.h"

DS_TexParticleGenerator::DS_TexParticleGenerator() = default;

DescriptionTextureRecord DS_TexParticleGenerator::GetTextureRecord()
{
    // Without pictures the record is empty rather than pointing at a first element that is not
    // there.
    if (images.empty()) return {};
    return DescriptionTextureRecord{&images.front(), textureKind, false, 1.0f};
}

void DS_TexParticleGenerator::Attach(DS_ParticlesObj& object)
{
    // Set before the document check, so runtime is recorded even when no document is current.
    runtime = &object;
    DS_DocResManager* document = GetCurrentDocResManager();
    std::vector<LinkTextureSet> sets;
    sets.reserve(images.size());
    // A picture that yields nothing keeps its place, so set i stays picture i.
    for (const DS_ImageFileLink& image : images)
        sets.push_back(!document ? LinkTextureSet{}
                       : textureKind == 0 ? document->GetLinkTextures(image)
                                          : document->GetModuleTextureSet(image));
    textureSets = std::move(sets);
    effect = document ? document->GetEffect(effectLink) : nullptr;
}

IDirect3DTexture9* DS_TexParticleGenerator::CurrentTexture(std::size_t i) const
{
    if (i >= textureSets.size()) return nullptr;
    const LinkTextureSet& set = textureSets[i];
    return set.currentFrame < set.frames.size() ? set.frames[set.currentFrame].Get() : nullptr;
}

bool DS_TexParticleGenerator::WriteTexLevel(DS_IOF_Archive& ar)
{
    ar.WriteClassHeader(u"DS_TexParticleGenerator", kVersion);
    WriteImageFileLinkVector(ar, images);
    WriteFileLink(ar, effectLink);
    // The colours are written as signed ints and read back through the same cast, so all 32 bits
    // survive the round trip.
    ar.WriteInt(static_cast<std::int32_t>(firstColour.colour.value));
    ar.WriteUInt(firstColour.translucency.value);
    ar.WriteInt(static_cast<std::int32_t>(secondColour.colour.value));
    ar.WriteUInt(secondColour.translucency.value);
    ar.WriteInt(blendMode.value);
    ar.WriteInt(verticalFlip.value);
    ar.WriteInt(horizontalFlip.value);
    ar.WriteInt(textureKind);
    return WriteGeneratorLevel(ar);
}

bool DS_TexParticleGenerator::Read(DS_IOF_Archive& ar, std::uint32_t version)
{
    ReadImageFileLinkVector(ar, images);
    ReadFileLink(ar, effectLink);
    firstColour.colour.value = static_cast<std::uint32_t>(ar.ReadInt());
    firstColour.translucency.Set(ar.ReadUInt(), nullptr);
    secondColour.colour.value = static_cast<std::uint32_t>(ar.ReadInt());
    secondColour.translucency.Set(ar.ReadUInt(), nullptr);
    ReadParamDirect(ar, blendMode);
    // Version 1 files carry no flips, so both are reset to 0; files before version 3 carry no
    // texture kind, which then stays as it was.
    if (version < 2) {
        verticalFlip.Assign(0);
        horizontalFlip.Assign(0);
    } else {
        ReadParamDirect(ar, verticalFlip);
        ReadParamDirect(ar, horizontalFlip);
    }
    if (version > 2) textureKind = ar.ReadInt();
    // The next header belongs to the base generator level and supplies its version.
    const std::uint32_t baseVersion = ar.ReadClassHeader();
    return DS_ParticleGenerator::Read(ar, baseVersion);
}

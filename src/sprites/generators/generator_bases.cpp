/*
 * Each base level writes its own class header and fields and then calls the writer of the level
 * below, so an archive holds nested levels down to the texture level. Each Read takes its fields,
 * reads the next header and passes that version to its base. DS_SingleRectGN holds a single quad
 * built from four corners, with optional flips.
 */
#include "sprites/generators/generator_bases.h"

#include "framework/archive/archive.h"
#include "framework/params/param_io.h"
#include "sprites/generators/particles_obj.h"

bool DS_StaticGenerator::WriteStaticLevel(DS_IOF_Archive& ar)
{
    ar.WriteClassHeader(u"DS_StaticGenerator", kVersion);
    // This must stay in step with Read, which takes the position before the next header.
    WriteParam(ar, position);
    return WriteTexLevel(ar);
}

bool DS_StaticGenerator::Read(DS_IOF_Archive& ar, std::uint32_t version)
{
    (void)version;
    ReadParamDirect(ar, position);
    return DS_TexParticleGenerator::Read(ar, ar.ReadClassHeader());
}

void DS_SingleRectGN::Attach(DS_ParticlesObj& object)
{
    DS_StaticGenerator::Attach(object);
    // A single batch of one quad is built at attach.
    object.SetBatchCount(1);
    object.SetQuadCount(0, 1);
    BuildQuad();
}

void DS_SingleRectGN::BuildQuad()
{
    if (!runtime || !runtime->LockBatch(0)) return;
    // Vertex i takes corner kCorner[i], so corners 1, 0, 3, 2 get uv (0,1), (0,0), (1,1), (1,0).
    static constexpr int kCorner[4] = {1, 0, 3, 2};
    static constexpr float kU[4] = {0.0f, 0.0f, 1.0f, 1.0f};
    static constexpr float kV[4] = {1.0f, 0.0f, 1.0f, 0.0f};
    const std::uint32_t colour =
        PackGeneratorColour(firstColour.colour.value, float(firstColour.translucency.result) / 255.0f);
    GeneratorQuad q;
    for (int i = 0; i < 4; ++i) {
        const D3DXVECTOR3& c = quad.corners[kCorner[i]].value;
        q[i] = DX_V::PCT{c.x, c.y, c.z, colour, kU[i], kV[i]};
        // A horizontal flip mirrors u, swapping 0 and 1.
        if (horizontalFlip.value != 0) q[i].u = 1.0f - kU[i];
        // The first and fourth vertices exchange their v, and the second and third.
        if (verticalFlip.value != 0) q[i].v = kV[3 - i];
    }
    runtime->SetQuad(0, 0, q);
    runtime->UnlockBatch(0);
}

bool DS_SingleRectGN::WriteSingleRectLevel(DS_IOF_Archive& ar)
{
    ar.WriteClassHeader(u"DS_SingleRectGN", kVersion);
    WriteMediaQuad(ar, quad);
    return WriteStaticLevel(ar);
}

bool DS_SingleRectGN::Read(DS_IOF_Archive& ar, std::uint32_t version)
{
    ReadMediaQuad(ar, quad);
    // Version 1 archives hold two extra floats after the quad. They are read and dropped so that
    // the next header lines up.
    if (version < 2) {
        ar.ReadFloat();
        ar.ReadFloat();
    }
    return DS_StaticGenerator::Read(ar, ar.ReadClassHeader());
}

bool DS_ParticleRctRgnGenerator::WriteRegionLevel(DS_IOF_Archive& ar)
{
    ar.WriteClassHeader(u"DS_ParticleRctRgnGenerator", kVersion);
    WriteMediaQuad(ar, region);
    return WriteTexLevel(ar);
}

bool DS_ParticleRctRgnGenerator::Read(DS_IOF_Archive& ar, std::uint32_t version)
{
    (void)version;
    // The region comes first, then the texture level under its own header.
    return ReadRegionAndBase(ar);
}

bool DS_ParticleRctRgnGenerator::ReadRegionAndBase(DS_IOF_Archive& ar)
{
    ReadMediaQuad(ar, region);
    return DS_TexParticleGenerator::Read(ar, ar.ReadClassHeader());
}

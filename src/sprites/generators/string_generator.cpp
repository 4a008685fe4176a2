/*
 * Stores start and end between this level's header and the textured level, and Read takes them
 * back in the same order before handing on to the textured level's Read.
 */
#include "sprites/generators/string_generator.h"

#include "framework/archive/archive.h"
#include "framework/params/param_io.h"

bool DS_StringGenerator::WriteStringLevel(DS_IOF_Archive& ar)
{
    ar.WriteClassHeader(u"DS_StringGenerator", kVersion);
    WriteParam(ar, start);
    WriteParam(ar, end);
    return WriteTexLevel(ar);
}

bool DS_StringGenerator::Read(DS_IOF_Archive& ar, std::uint32_t version)
{
    (void)version;
    ReadParamDirect(ar, start);
    ReadParamDirect(ar, end);
    return DS_TexParticleGenerator::Read(ar, ar.ReadClassHeader());
}

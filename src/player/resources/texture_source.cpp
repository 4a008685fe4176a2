/*
 * Writes and reads texture sources at two levels: first the kind's own class header and values,
 * then a fixed ZQI_TextureSRC header followed by the named link data. Read expects its caller to
 * have taken the first header, and it takes the second without checking it.
 */
#include "player/resources/texture_source.h"

#include "framework/archive/archive.h"
#include "framework/params/param_io.h"
#include "player/resources/file_link_io.h"

ZQI_TextureSRC::ZQI_TextureSRC()
{
    GUID guid;
    // The GUID's text serves as the link's path and, through DS_FileLink3, as its id, so each new
    // source has a key of its own.
    CoCreateGuid(&guid);
    const zqi_string text = GuidToString(guid).path;
    links.emplace_back(text, DS_FileLink3(text).id);
    path = links.front().path;
    id = links.front().id;
}

bool ZQI_TextureSRC::Save(DS_IOF_Archive& ar)
{
    ar.WriteClassHeader(ClassName(), 1);
    WriteOwnValues(ar);
    ar.WriteClassHeader(u"ZQI_TextureSRC", 1);
    WriteNamedFileLinkData(ar, *this);
    return true;
}

bool ZQI_TextureSRC::Read(DS_IOF_Archive& ar, std::uint32_t)
{
    ReadOwnValues(ar);
    ar.ReadClassHeader();
    ReadNamedFileLinkData(ar, *this);
    return true;
}

void ZQI_SoftCircleTex::WriteOwnValues(DS_IOF_Archive& ar) const
{
    WriteParam(ar, first);
    WriteParam(ar, second);
    WriteParam(ar, third);
}

void ZQI_SoftCircleTex::ReadOwnValues(DS_IOF_Archive& ar)
{
    // Values are read in the order WriteOwnValues writes them, so the two must change together.
    ReadParamDirect(ar, first);
    ReadParamDirect(ar, second);
    ReadParamDirect(ar, third);
}

void ZQI_TextTexure::WriteOwnValues(DS_IOF_Archive& ar) const
{
    WriteParam(ar, text);
    WriteTextStyleParams(ar, style);
    WriteTextDecorParams(ar, decor);
}

void ZQI_TextTexure::ReadOwnValues(DS_IOF_Archive& ar)
{
    ReadParamDirect(ar, text);
    ReadTextStyleParams(ar, style);
    ReadTextDecorParams(ar, decor);
}

void ZQI_PolygonTex::WriteOwnValues(DS_IOF_Archive& ar) const
{
    WriteParam(ar, first);
    WriteParam(ar, second);
    WriteParam(ar, third);
    WriteParam(ar, fourth);
    WriteParam(ar, fifth);
}

void ZQI_PolygonTex::ReadOwnValues(DS_IOF_Archive& ar)
{
    ReadParamDirect(ar, first);
    ReadParamDirect(ar, second);
    // Announced when it differs, so that its derived value follows.
    ReadParam(ar, third);
    ReadParamDirect(ar, fourth);
    ReadParamDirect(ar, fifth);
}

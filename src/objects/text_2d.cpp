/*
 * Saves and reads the 2D text's own archive level: a fixed run of links, the box, decoration and
 * fill settings, carried values and fade kinds, ending with a time line object. The ZQI_Text level
 * follows below it. Read takes the fields in the order WriteBody writes them, starting after the
 * caller has taken this level's header. The constructor gives every object its own random time
 * line and scales fill scale and speed by 0.01.
 */
#include "objects/text_2d.h"

#include "framework/archive/archive.h"
#include "framework/params/param_io.h"
#include "player/resources/file_link_io.h"
#include "player/timing/random_time_line.h"

namespace {

// Used for both textImages and fillPicture, reading the form that WriteNamedFileLinkData writes.
void ReadNamedLink(DS_IOF_Archive& ar, DS_NamedFileLink& link)
{
    DS_NamedFileLinkData data;
    ReadNamedFileLinkData(ar, data);
    link.Set(data, nullptr);
}

}  // namespace

ZQI_2DTex::ZQI_2DTex() : randomTimeLine(new ZQI_RandomTimeLine())
{
    // With the 0.01 scale, a stored value of 100 stands for 1.
    fillScale.scale = 0.01f;
    fillScale.Recompute();
    speed.scale = 0.01f;
    speed.Recompute();
}

bool ZQI_2DTex::Save(DS_IOF_Archive& ar)
{
    WriteBody(ar);
    return ZQI_Text::WriteBody(ar);
}

bool ZQI_2DTex::WriteBody(DS_IOF_Archive& ar)
{
    ar.WriteClassHeader(u"ZQI_2DTex", 1);
    WriteFileLink(ar, effectLink);
    WriteMediaQuad(ar, box);
    // Every element of decorations is written in array order, and Read fills the same elements in
    // that order.
    for (const TextDecorParams& d : decorations) WriteTextDecorParams(ar, d);
    ar.WriteUInt(carried1.value);
    ar.WriteUInt(shadowDirection.value);
    WriteNamedFileLinkData(ar, textImages.value);
    ar.WriteInt(fillMode.value);
    WriteNamedFileLinkData(ar, fillPicture.value);
    ar.WriteUInt(fillScale.value);
    ar.WriteUInt(speed.value);
    for (const ColorTranslucency& c : carriedColours) WriteColourTranslucency(ar, c);
    ar.WriteUInt(carried2.value);
    ar.WriteUInt(carried3.value);
    ar.WriteInt(fadeInKind.value);
    ar.WriteInt(fadeOutKind.value);
    // The time line is written last in this level, and Read takes it as a named object.
    return randomTimeLine->Save(ar);
}

bool ZQI_2DTex::Read(DS_IOF_Archive& ar, std::uint32_t version)
{
    (void)version;
    ReadFileLink(ar, effectLink);
    ReadMediaQuad(ar, box);
    for (TextDecorParams& d : decorations) ReadTextDecorParams(ar, d);
    ReadParam(ar, carried1);
    ReadParam(ar, shadowDirection);
    // The direction's vectors are recomputed from the value just read.
    shadowDirection.UpdateVectors();
    ReadNamedLink(ar, textImages);
    ReadParam(ar, fillMode);
    ReadNamedLink(ar, fillPicture);
    ReadParam(ar, fillScale);
    ReadParam(ar, speed);
    for (ColorTranslucency& c : carriedColours) ReadColourTranslucency(ar, c);
    ReadParam(ar, carried2);
    ReadParam(ar, carried3);
    ReadParam(ar, fadeInKind);
    ReadParam(ar, fadeOutKind);
    // When the archive yields no time line object, the one already held stays.
    if (std::unique_ptr<ZQI_Timing> line = ar.ReadObjectByName<ZQI_Timing>())
        randomTimeLine = DS_SafePtr<ZQI_Timing>(line.release());
    // The ZQI_Text level is read by its own header, which is taken here.
    return ZQI_Text::Read(ar, ar.ReadClassHeader());
}

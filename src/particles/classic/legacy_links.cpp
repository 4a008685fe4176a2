/*
 * Reads fields of older stored layouts into current structures: image links, whose first entry
 * also sets the list's path and id, and a colour followed by its translucency.
 */
#include "particles/classic/legacy_links.h"

#include "framework/archive/archive.h"
#include "player/resources/file_link_io.h"

void ReadLegacyImageLinks(DS_IOF_Archive& ar, DS_NamedFileLinkData& list)
{
    ReadImageFileLinkVector(ar, list.links);
    if (list.links.empty()) return;
    list.path = list.links.front().path;
    list.id = list.links.front().id;
}

void ReadLegacyColour(DS_IOF_Archive& ar, ParticleColorParams& colour)
{
    // The stored colour replaces only the first entry, so any later entries stay as they were.
    const COLORREF c = ar.ReadDword();
    std::vector<COLORREF>& list = colour.colours.value;
    if (list.empty())
        list.push_back(c);
    else
        list.front() = c;
    colour.colours.Assign(list);
    colour.translucency.Set(ar.ReadUInt(), nullptr);
}

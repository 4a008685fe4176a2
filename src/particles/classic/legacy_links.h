#pragma once
// Pieces of the older stored layouts of the classic systems and their parameter block.
#include "framework/paramblocks/colour_params.h"
#include "player/resources/named_file_link_data.h"

class DS_IOF_Archive;

// A count and that many image links into the list; the first one's path and id become the
// list's own (an empty list leaves those).
void ReadLegacyImageLinks(DS_IOF_Archive& ar, DS_NamedFileLinkData& list);
// The colour into the first entry (raw), then the translucency percent (announced).
void ReadLegacyColour(DS_IOF_Archive& ar, ParticleColorParams& colour);

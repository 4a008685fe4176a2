#pragma once
// Stored forms of file links and named image-link lists.
#include <vector>

#include "player/resources/file_link.h"
#include "player/resources/named_file_link_data.h"

class DS_IOF_Archive;

// Path, then 64-bit id, stored without announcing them.
void ReadFileLink(DS_IOF_Archive& ar, DS_FileLink3& link);
void ReadImageFileLink(DS_IOF_Archive& ar, DS_ImageFileLink& link);
// The current document first keeps the link's records for saving (non-empty paths).
void WriteFileLink(DS_IOF_Archive& ar, const DS_FileLink3& link);
// The current document first keeps what the image link resolved to, then path and id.
void WriteImageFileLink(DS_IOF_Archive& ar, const DS_ImageFileLink& link);

// The old links go; a count, then that many links, each a new link with its own undo control.
void ReadImageFileLinkVector(DS_IOF_Archive& ar, std::vector<DS_ImageFileLink>& links);
// A count, then per link (after the current document keeps what it resolved to) its path and id.
void WriteImageFileLinkVector(DS_IOF_Archive& ar, const std::vector<DS_ImageFileLink>& links);

// Name, links, version, then what that version carries; values are not announced, and a
// list older than version 2 takes its path and id from its first link.
void ReadNamedFileLinkData(DS_IOF_Archive& ar, DS_NamedFileLinkData& data);
void WriteNamedFileLinkData(DS_IOF_Archive& ar, const DS_NamedFileLinkData& data);

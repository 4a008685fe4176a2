#pragma once
// The named image-link list as an observable, undoable parameter.
#include "framework/params/media_param_t.h"
#include "player/resources/named_file_link_data.h"

// Starts with an empty list; its undo control is its only control.
class DS_NamedFileLink : public MediaParamT<DS_NamedFileLinkData> {
public:
    using MediaParamT<DS_NamedFileLinkData>::MediaParamT;
};

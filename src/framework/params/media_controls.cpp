/*
 * The control list is cleared before any adopted owner is deleted by its stored deleter.
 */
#include "framework/params/media_controls.h"

void OwnedControlList::Clear()
{
    for (auto& control : controls_) control.reset();
    controls_.clear();
}

MediaControlSet::~MediaControlSet()
{
    controls_.Clear();
    if (ownsOwner_ && owner_ && deleteOwner_) deleteOwner_(owner_);
}

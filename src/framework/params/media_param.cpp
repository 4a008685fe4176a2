#include "framework/params/media_param.h"

MediaParam::~MediaParam()
{
    for (MediaControl* control : controls_) control->OnParamDestroyed();
}

void MediaParam::RemoveControl(MediaControl* control)
{
    controls_.remove(control);
}

void MediaParam::NotifyChanged(MediaControl* sender)
{
    // The next entry is taken after each call, so controls appended meanwhile are reached.
    for (auto it = controls_.begin(); it != controls_.end(); ++it)
        if (*it != sender) (*it)->OnChanged(sender);
}

void MediaParam::Command(int, MediaControl*) {}

void MediaParam::AddControl(MediaControl* control)
{
    controls_.push_back(control);
}

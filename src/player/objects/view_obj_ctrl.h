#pragma once
// The description level under the sprite, effect-particle, generator and 3D descriptions: a
// view rectangle, four floats, a flag and a value, whose meaning belongs to those classes.
#include "framework/paramblocks/geometric_params.h"
#include "player/objects/object_description.h"

class DS_ViewObjCtrl : public DS_ABObj_Constructor {
public:
    DS_ViewObjCtrl() = default;
    DS_ViewObjCtrl(const DS_ViewObjCtrl& other) = default;

    // The "DS_ViewObjCtrl" level (version 2), then the base levels.
    bool Write(DS_IOF_Archive& ar);
    // The level's class name and version, its fields (the value only from version 2), then
    // the base levels.
    bool Read(DS_IOF_Archive& ar);

    MediaRectangle viewRect;
    float values[4] = {0.0f, 1.0f, 0.0f, 1.0f};
    bool flag = false;
    std::uint32_t value = 50u;
};

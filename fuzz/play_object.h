#pragma once
// What the description fuzzers do with an object they read: build it as a slide would, play a
// few frames through a compositor of the caller's (one that records instead of drawing), answer
// the pointer when asked, restart and save the clone.
#include <memory>

#include "framework/archive/byte_writer.h"
#include "player/compositor/ds_2d_light.h"
#include "player/objects/render_obj.h"

inline void PlayObjectFrames(DS_ABObj_Constructor& description, DS_2D_Light& light, bool withPointer)
{
    std::unique_ptr<DS_ABObj> object = description.CreateRenderObject();
    if (!object) return;
    for (int frame = 0; frame < 6; ++frame) {
        object->Advance(static_cast<float>(frame) * 0.15f);
        int layers = object->LayerCount();
        object->DrawLayered(light, layers);
        if (!withPointer) continue;
        (void)object->HitTest(frame * 40, frame * 30);
        // Links answer the pointer; with no show playing a click jumps nowhere.
        (void)object->HoverAt(frame * 40, frame * 30);
        object->ClickAt(frame * 40, frame * 30);
    }
    object->Restart();
    object->Advance(0.05f);
    SaveToBytes(*object->Description());
}

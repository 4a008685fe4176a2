#pragma once
// What a light layer covers: the whole canvas.
#include "player/objects/object_description.h"
#include "player/resources/doc_canvas.h"

inline bool AddWholeCanvasRect(CoveredRectList& rects)
{
    const DocCanvas& canvas = GetCurrentDocCanvas();
    rects.push_back({0.0f, 0.0f, float(canvas.width), float(canvas.height)});
    return true;
}

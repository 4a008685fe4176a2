#include "player/resources/doc_canvas.h"

#include "player/resources/doc_res_manager.h"

DocCanvas& GetCurrentDocCanvas()
{
    if (DS_DocResManager* document = GetCurrentDocResManager()) return document->Canvas();
    static DocCanvas defaultCanvas;
    return defaultCanvas;
}

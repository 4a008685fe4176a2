/*
 * Keeps one global undo recorder pointer, null until SetUndoRecorder stores one.
 */
#include "framework/params/media_param_t.h"

namespace {
UndoRecorder* g_recorder = nullptr;
}

UndoRecorder* GetUndoRecorder()
{
    return g_recorder;
}

void SetUndoRecorder(UndoRecorder* recorder)
{
    g_recorder = recorder;
}

/*
 * Runs BeforeCommand, applies the code, then notifies for every code, unknown ones included.
 */
#include "framework/params/shared_params.h"

void AListMediaParam::Command(int code, MediaControl* sender)
{
    BeforeCommand(code);
    if (code >= 0) {
        selected = code;
    } else if (code == -1) {
        AddItem();
    } else if (code == -2) {
        RemoveItem(selected);
        // Removing the last item steps the selection back one; an emptied list leaves it at -1.
        if (selected >= GetItemCount()) selected = GetItemCount() - 1;
    } else if (code == -3) {
        selected -= MoveItemUp(selected);
    } else if (code == -4) {
        selected += MoveItemDown(selected);
    } else if (code == -5) {
        EditItem(selected);
    }
    NotifyChanged(sender);
}

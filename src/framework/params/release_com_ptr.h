#pragma once
// Releases a held COM-style interface pointer and forgets it.
template <class I>
void ReleaseComPtr(I*& holder)
{
    if (holder) {
        holder->Release();
        holder = nullptr;
    }
}

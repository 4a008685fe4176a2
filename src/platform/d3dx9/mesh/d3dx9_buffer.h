#pragma once
// ID3DXBuffer: a counted block of bytes that D3DX calls hand out (adjacency, materials,
// remaps).
#include "platform/win32/com_object.h"
#include "platform/win32/win_types.h"

struct ID3DXBuffer : IUnknown {
    virtual LPVOID GetBufferPointer() = 0;
    virtual DWORD GetBufferSize() = 0;
};

using LPD3DXBUFFER = ID3DXBuffer*;

// A zero-filled buffer of `size` bytes.
HRESULT D3DXCreateBuffer(DWORD size, ID3DXBuffer** buffer);

/*
 * Implements D3DXCreateBuffer as a byte vector behind the ID3DXBuffer interface. The pointer
 * handed out points into that vector, so it is valid only while the object lives.
 */
#include "platform/d3dx9/mesh/d3dx9_buffer.h"

#include <new>
#include <vector>

#include "platform/d3d9/d3d9_types.h"

namespace {

class Buffer final : public ComObject<ID3DXBuffer> {
public:
    explicit Buffer(DWORD size) : bytes_(size) {}
    LPVOID GetBufferPointer() override { return bytes_.data(); }
    DWORD GetBufferSize() override { return DWORD(bytes_.size()); }

private:
    std::vector<BYTE> bytes_;
};

}  // namespace

HRESULT D3DXCreateBuffer(DWORD size, ID3DXBuffer** buffer)
{
    if (!buffer) return D3DERR_INVALIDCALL;
    *buffer = new (std::nothrow) Buffer(size);
    // A failed allocation of the object gives null here, which becomes E_OUTOFMEMORY. For size 0
    // the call succeeds and the data pointer may be null.
    return *buffer ? D3D_OK : E_OUTOFMEMORY;
}

#pragma once
// The vertices and indices a draw reads, checked against what the bound buffers hold, so that
// a bad count or offset becomes D3DERR_INVALIDCALL instead of a read past a buffer's end.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "platform/d3d9/d3d9_types.h"
#include "platform/d3d9/gl_api.h"

namespace d3d9gl {

// Bytes one element of a declaration type occupies; 0 for types the layer does not read.
UINT DeclTypeSize(BYTE type);

// True for the elements a draw feeds to GL (a known type at an attribute location).
bool ElementIsRead(const D3DVERTEXELEMENT9& element);

// Vertices (or indices) a primitive count spans; false for an unknown primitive type. Done
// in 64 bits, so a huge count cannot wrap into a small one.
bool PrimitiveVertexCount(D3DPRIMITIVETYPE type, UINT primitiveCount, std::uint64_t* vertices);

// GL's primitive mode for a Direct3D primitive type (a fan for any unknown type).
GLenum PrimitiveMode(D3DPRIMITIVETYPE type);

// Bytes from a vertex's start to the end of the last element read from stream; 0 when the
// draw reads nothing from it.
UINT StreamExtent(const std::vector<D3DVERTEXELEMENT9>& elements, WORD stream);

// True when vertices first .. first + count - 1 of a stream (first byte at offset, stride
// bytes apart, extent bytes read from each) lie inside size bytes. count 0 always fits.
bool VertexRangeFits(UINT offset, UINT stride, std::int64_t first, std::uint64_t count, UINT extent,
                     std::size_t size);

// Lowest and highest of count indices (16- or 32-bit) at data; count must be above 0.
void IndexBounds(const std::uint8_t* data, std::size_t count, bool wide, UINT* lowest, UINT* highest);

} // namespace d3d9gl

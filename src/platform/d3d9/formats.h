#pragma once
// What each Direct3D format is in memory and in OpenGL.
#include <cstdint>
#include <vector>

#include "platform/d3d9/d3d9_types.h"
#include "platform/d3d9/gl_api.h"

namespace d3d9gl {

struct FormatInfo {
    D3DFORMAT format;
    UINT bytesPerPixel; // 0 for block-compressed formats
    UINT blockBytes;    // bytes per 4x4 block for block-compressed formats, else 0
    GLenum internalFormat;
    GLenum uploadFormat; // GL_NONE: converted to RGBA8 bytes before upload
    GLenum uploadType;
    GLint swizzle[4];
    bool renderTarget;
    bool depth;
};

// Null for formats the layer does not support.
const FormatInfo* FindFormat(D3DFORMAT format);

// Bytes from one row (of pixels, or of 4x4 blocks) to the next in Direct3D's memory layout.
UINT RowPitch(const FormatInfo& info, UINT width);
// Rows of the memory layout: the height, or the number of block rows.
UINT RowCount(const FormatInfo& info, UINT height);

// Decodes a block-compressed level (DXT1/3/5) into R,G,B,A bytes, top row first.
void DecodeBlocks(const FormatInfo& info, const std::uint8_t* blocks, UINT width, UINT height,
                  std::vector<std::uint8_t>* rgba);

} // namespace d3d9gl

#pragma once
// Files named by the paths a project stores (Windows paths, resolved by the platform layer).
#include <cstdint>

#include "framework/archive/shared_byte_buffer.h"
#include "framework/zqi_string.h"

// The file's last modification in seconds since 1970; 0 when it cannot be examined.
std::int64_t StoredFileModificationTime(const zqi_string& path);
// The whole file into a new buffer of its size; an empty buffer when it cannot be read.
void ReadWholeFile(const zqi_string& path, SharedByteBuffer& bytes);

#pragma once
// Reading blocks from hand-written bytes and writing them back to bytes.
#include <bit>
#include <cstdint>
#include <memory>

#include "framework/archive/archive.h"
#include "framework/archive/archive_reader.h"
#include "framework/archive/byte_fixtures.h"
#include "framework/archive/byte_writer.h"

inline Bytes LeF(float v) { return Le32(std::bit_cast<std::uint32_t>(v)); }

// Reads with fn over bytes; returns the bytes left afterwards.
template <class Fn>
std::uint64_t ReadFrom(const Bytes& bytes, Fn fn)
{
    ArchiveReader reader(bytes.data(), bytes.size());
    fn(reader.Archive());
    return reader.Archive().Stream().BytesLeft();
}

template <class Fn>
Bytes WriteWith(Fn fn)
{
    DS_IOF_Archive ar(std::make_unique<DS_IOF_ByteWriter>());
    fn(ar);
    return static_cast<DS_IOF_ByteWriter&>(ar.Stream()).TakeBytes();
}

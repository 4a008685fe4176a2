#pragma once
// Reading engine blocks from hand-written bytes: the whole record is read to its last byte,
// and every record cut short fails with DS_Error, read from an exactly sized block so that a
// read past the end also shows under the address sanitizer.
#include <cstddef>
#include <cstdint>
#include <vector>

#include <gtest/gtest.h>

#include "framework/archive/archive_reader.h"
#include "framework/archive/byte_fixtures.h"
#include "framework/archive/ds_error.h"
#include "framework/paramblocks/block_io.h"

// read(archive) makes a fresh object and reads it.
template <class Read>
void ExpectEveryCutFails(const Bytes& bytes, Read read)
{
    for (std::size_t count = 0; count < bytes.size(); ++count) {
        std::vector<std::uint8_t> cut(bytes.begin(), bytes.begin() + static_cast<std::ptrdiff_t>(count));
        cut.shrink_to_fit();
        // An empty block still needs an address: a null one reads as no source at all.
        const std::uint8_t none = 0;
        ArchiveReader reader(count ? cut.data() : &none, count);
        EXPECT_THROW(read(reader.Archive()), DS_Error) << "cut at " << count;
    }
}

// Reads the whole record into the object and checks nothing is left.
template <class Read>
void ReadWhole(const Bytes& bytes, Read read)
{
    EXPECT_EQ(ReadFrom(bytes, read), 0u);
}

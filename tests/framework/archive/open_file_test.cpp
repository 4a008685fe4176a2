#include <gtest/gtest.h>

#include <filesystem>

#include "framework/archive/archive_reader.h"
#include "framework/archive/ds_error.h"
#include "framework/archive/resource_buffer.h"
#include "test_support/unique_temp_folder.h"

// A folder opens as a stream on Linux and reports an end far beyond any file, which would let
// every stored count pass its check against the bytes left: it is no archive.
TEST(ArchiveFile, AFolderIsNotAnArchive)
{
    const UniqueTempFolder temp;
    const std::filesystem::path& folder = temp.Path();
    ResourceBuffer buffer;
    EXPECT_FALSE(buffer.OpenFile(folder));
    EXPECT_FALSE(buffer.InFileMode());
    EXPECT_EQ(buffer.BytesLeft(), 0u);
    EXPECT_THROW(ArchiveReader reader(folder), DS_Error);
}

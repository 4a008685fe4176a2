#pragma once
// Checks of a family registry as the registration table leaves it: which names it holds, and
// that each reader's default object saves a record whose class name leads back to the same
// reader and reads back into an object that saves the same bytes.
#include <string>
#include <typeinfo>
#include <vector>

#include <gtest/gtest.h>

#include "framework/archive/archive_reader.h"
#include "framework/archive/byte_writer.h"
#include "framework/archive/class_factory.h"
#include "platform/win32/text_encoding.h"

template <class Base>
std::vector<std::string> RegisteredNames()
{
    std::vector<std::string> names;
    for (const auto& entry : GetReaderRegistry<Base>()) names.push_back(Utf16ToUtf8(entry.first));
    return names;
}

template <class Base>
void ExpectDefaultsSaveUnderTheirNamesAndReadBack()
{
    for (const auto& [name, reader] : GetReaderRegistry<Base>()) {
        SCOPED_TRACE(Utf16ToUtf8(name));
        auto object = reader->CreateDefault();
        ASSERT_NE(object, nullptr);
        const auto bytes = SaveToBytes(*object);

        ArchiveReader head(bytes.data(), bytes.size());
        const zqi_string savedName = head.Archive().ReadWString();
        EXPECT_EQ(FindReader<Base>(savedName), reader) << "saved as " << Utf16ToUtf8(savedName);

        ArchiveReader reading(bytes.data(), bytes.size());
        auto back = reading.Archive().ReadObjectByName<Base>();
        ASSERT_NE(back, nullptr);
        EXPECT_EQ(reading.Buffer().BytesLeft(), 0u);
        const DS_IOF_Item& read = *back;
        const DS_IOF_Item& made = *object;
        EXPECT_EQ(typeid(read), typeid(made));
        EXPECT_EQ(SaveToBytes(*back), bytes);
    }
}

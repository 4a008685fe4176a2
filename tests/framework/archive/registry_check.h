#pragma once
// Checks of a family registry as the registration table leaves it: which names it holds, and
// that each reader's default object saves a record whose class name leads back to the same
// reader and reads back into an object that saves the same bytes.
#include <cstddef>
#include <cstdint>
#include <string>
#include <typeinfo>
#include <vector>

#include <gtest/gtest.h>

#include "framework/archive/archive_reader.h"
#include "framework/archive/byte_writer.h"
#include "framework/archive/class_factory.h"
#include "framework/archive/ds_error.h"
#include "platform/win32/text_encoding.h"

template <class Base>
std::vector<std::string> RegisteredNames()
{
    std::vector<std::string> names;
    for (const auto& entry : GetReaderRegistry<Base>()) names.push_back(Utf16ToUtf8(entry.first));
    return names;
}

// Calls check(reader, default object, its saved bytes) for each class of the family.
template <class Base, class Check>
void ForEachDefaultRecord(Check check)
{
    for (const auto& [name, reader] : GetReaderRegistry<Base>()) {
        SCOPED_TRACE(Utf16ToUtf8(name));
        auto object = reader->CreateDefault();
        ASSERT_NE(object, nullptr);
        check(reader, *object, SaveToBytes(*object));
    }
}

template <class Base>
void ExpectDefaultsSaveUnderTheirNamesAndReadBack()
{
    ForEachDefaultRecord<Base>([](const auto* reader, Base& made, const std::vector<std::uint8_t>& bytes) {
        ArchiveReader head(bytes.data(), bytes.size());
        const zqi_string savedName = head.Archive().ReadWString();
        EXPECT_EQ(FindReader<Base>(savedName), reader) << "saved as " << Utf16ToUtf8(savedName);

        ArchiveReader reading(bytes.data(), bytes.size());
        auto back = reading.Archive().ReadObjectByName<Base>();
        ASSERT_NE(back, nullptr);
        EXPECT_EQ(reading.Buffer().BytesLeft(), 0u);
        const DS_IOF_Item& read = *back;
        const DS_IOF_Item& original = made;
        EXPECT_EQ(typeid(read), typeid(original));
        EXPECT_EQ(SaveToBytes(*back), bytes);
    });
}

// Every default record cut short at each byte fails the read with DS_Error, from an exactly
// sized block so that a read past the end also shows under the address sanitizer; the
// objects built up to the failure are freed (leak detection sees the rest).
template <class Base>
void ExpectEveryTruncatedDefaultFails()
{
    ForEachDefaultRecord<Base>([](const auto*, Base&, const std::vector<std::uint8_t>& bytes) {
        for (std::size_t count = 0; count < bytes.size(); ++count) {
            SCOPED_TRACE(count);
            std::vector<std::uint8_t> cut(bytes.begin(), bytes.begin() + static_cast<std::ptrdiff_t>(count));
            cut.shrink_to_fit();
            ArchiveReader reading(cut.data(), cut.size());
            EXPECT_THROW(reading.Archive().ReadObjectByName<Base>(), DS_Error);
        }
    });
}

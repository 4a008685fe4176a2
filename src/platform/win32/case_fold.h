#pragma once
// Case-insensitive comparison of UTF-16 names, as Windows compares file and resource
// names: each unit is mapped to its upper case, without locale.
#include <string_view>

namespace win32 {

// The upper case of one unit for the scripts names are usually written in (Latin,
// Greek, Cyrillic, full-width Latin); other units map to themselves.
char16_t UpperCaseUnit(char16_t c);
bool EqualIgnoringCase(std::u16string_view a, std::u16string_view b);

}  // namespace win32

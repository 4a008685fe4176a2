#pragma once
// UTF-16 <-> UTF-8 at the OS boundary. Invalid sequences become U+FFFD; nothing throws.
#include <string>
#include <string_view>

std::string Utf16ToUtf8(std::u16string_view text);
std::u16string Utf8ToUtf16(std::string_view text);

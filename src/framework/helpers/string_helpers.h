#pragma once
// Conversions between the 8-bit class names used in code and the wide (UTF-16) strings
// stored in projects, printf-style wide formatting, and path extensions.
#include "framework/zqi_string.h"

// Strict UTF-8 to UTF-16. Invalid UTF-8 (bad lead or continuation byte, overlong form,
// encoded surrogate, value above U+10FFFF, truncated sequence) throws std::range_error.
// A null text gives an empty string.
zqi_string Utf8ToWide(const char* text);

// printf-style formatting into a wide string. Conversions: d i u x X o c s S f F e E g G %
// with flags, width, precision ('*' too) and the length modifiers h hh l ll I64 z.
// %s (and %ls) take a const char16_t*, %S and %hs a const char*, %c a wide unit.
// A null format, or a format with an unknown conversion, gives an empty string.
zqi_string FormatWString(const char16_t* format, ...);

// The last '.' of the path and everything after it, ASCII letters lower-cased; empty when
// the path has no dot. The search does not stop at path separators.
zqi_string GetLowerCaseExtension(const zqi_string& path);

#pragma once
// Byte-building helpers for hand-written fixtures: little-endian scalars and the short form of
// a stored wide string (FF FE FF, len8, UTF-16LE units) for ASCII text.
#include <cstdint>
#include <initializer_list>
#include <string_view>
#include <vector>

using Bytes = std::vector<std::uint8_t>;

inline Bytes Cat(std::initializer_list<Bytes> parts)
{
    Bytes out;
    for (const auto& p : parts) out.insert(out.end(), p.begin(), p.end());
    return out;
}

inline Bytes Le32(std::uint32_t v)
{
    return {std::uint8_t(v), std::uint8_t(v >> 8), std::uint8_t(v >> 16), std::uint8_t(v >> 24)};
}

inline Bytes Units(std::string_view ascii)
{
    Bytes out;
    for (char c : ascii) {
        out.push_back(std::uint8_t(c));
        out.push_back(0);
    }
    return out;
}

inline Bytes WStr(std::string_view ascii)
{
    return Cat({{0xFF, 0xFE, 0xFF, std::uint8_t(ascii.size())}, Units(ascii)});
}

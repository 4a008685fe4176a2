#pragma once
// The key of a file link: its path, then its id. Keys every document-resource table and the
// device-loss registry.
#include <compare>
#include <cstdint>

#include "framework/zqi_string.h"

struct FileLinkKey {
    zqi_string path;
    std::int64_t id = 0;

    // Path code unit by code unit (a proper prefix first), then id as a signed number.
    friend auto operator<=>(const FileLinkKey&, const FileLinkKey&) = default;
    friend bool operator==(const FileLinkKey&, const FileLinkKey&) = default;
};

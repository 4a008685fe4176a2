#pragma once
// A named list of image links with how to use them: what texture sources and particle
// objects draw with.
#include <cstdint>
#include <vector>

#include "framework/params/media_param_t.h"
#include "framework/zqi_string.h"
#include "platform/d3dx9/math/d3dx9_math.h"
#include "player/resources/file_link.h"

struct DS_NamedFileLinkData {
    DS_NamedFileLinkData() = default;
    // name from the first link's file name.
    explicit DS_NamedFileLinkData(std::vector<DS_ImageFileLink> links);
    DS_NamedFileLinkData(const DS_NamedFileLinkData&) = default;
    // Copies the name text, links, numbers, path and flag; the vector and int parameters
    // take the values without announcing them (their undo snapshots follow).
    DS_NamedFileLinkData& operator=(const DS_NamedFileLinkData&) = default;

    MediaParamTB<zqi_string> name;
    std::vector<DS_ImageFileLink> links;
    // Each image is a grid of cells, this many across and down.
    std::uint32_t gridColumns = 1;
    std::uint32_t gridRows = 1;
    // The key of the list itself.
    zqi_string path;
    std::int64_t id = 0;
    // The images already carry premultiplied alpha.
    bool premultiplied = false;
    MediaParamT<D3DXVECTOR3> vectorParam{D3DXVECTOR3(0, 0, 0)};
    // 0: a texture source's frame speed is used unscaled.
    MediaParamT<int> intParam{-1};
    // The version the writer stores, whatever was read.
    int version = 5;
};

// Two lists are the same value when their links are: same count and, in order, the same
// path and id. The other members do not take part.
template <>
struct ParamEqual<DS_NamedFileLinkData> {
    bool operator()(const DS_NamedFileLinkData& a, const DS_NamedFileLinkData& b) const
    {
        if (a.links.size() != b.links.size()) return false;
        for (std::size_t i = 0; i < a.links.size(); ++i)
            if (a.links[i].Key() != b.links[i].Key()) return false;
        return true;
    }
};

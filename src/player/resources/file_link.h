#pragma once
// File links: a path and a 64-bit id naming a picture, effect source or mesh, observable
// like every parameter, and the named list of image links that particle objects hold.
// Only what the list parameter needs is declared so far.
#include <cstdint>
#include <string>
#include <vector>

#include "framework/params/media_param_t.h"
#include "framework/zqi_string.h"
#include "platform/d3dx9/math/d3dx9_math.h"

class DS_FileLink3 : public MediaParam {
public:
    DS_FileLink3() = default;
    // A copy is a new parameter without controls holding the same path and id.
    DS_FileLink3(const DS_FileLink3& other) : MediaParam(), path(other.path), id(other.id) {}
    DS_FileLink3& operator=(const DS_FileLink3& other)
    {
        path = other.path;
        id = other.id;
        return *this;
    }

    zqi_string path;
    std::int64_t id = 0;
};

class DS_ImageFileLink : public DS_FileLink3 {};

// A named list of image links with how to use them.
struct DS_NamedFileLinkData {
    DS_NamedFileLinkData() = default;
    DS_NamedFileLinkData(const DS_NamedFileLinkData&) = default;
    // Copies the name text, links, numbers, path and flag; the vector and int parameters
    // take the values without announcing them (their undo snapshots follow).
    DS_NamedFileLinkData& operator=(const DS_NamedFileLinkData&) = default;

    MediaParamTB<zqi_string> name;
    std::vector<DS_ImageFileLink> links;
    std::uint32_t gridColumns = 1;
    std::uint32_t gridRows = 1;
    zqi_string path;
    std::int64_t id = 0;
    bool premultiplied = false;
    MediaParamT<D3DXVECTOR3> vectorParam{D3DXVECTOR3(0, 0, 0)};
    MediaParamT<int> intParam{-1};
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
            if (a.links[i].path != b.links[i].path || a.links[i].id != b.links[i].id) return false;
        return true;
    }
};

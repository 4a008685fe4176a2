#pragma once
// Writes resources as a data-only PE module that ResourceImage and LoadLibraryExW read.
// Used at build time for the executable's own table and by tests for module fixtures.
#include <map>
#include <span>
#include <string>
#include <vector>

#include "platform/win32/pe_resources.h"

namespace win32 {

class ResourceModuleWriter {
public:
    void Add(const ResourceKey& type, const ResourceKey& name, std::vector<BYTE> data);
    // String-table entry; sixteen ids share one block.
    void AddString(UINT id, std::u16string text);
    // An .ico file becomes one icon group `id` and one icon resource per image.
    // False (with a reason) when the file is not an icon file.
    bool AddIcon(WORD id, std::span<const BYTE> icoFile, std::string& error);

    std::vector<BYTE> Write() const;

private:
    struct KeyLess {
        bool operator()(const ResourceKey& a, const ResourceKey& b) const;
    };
    std::map<ResourceKey, std::map<ResourceKey, std::vector<BYTE>, KeyLess>, KeyLess> resources_;
    std::map<UINT, std::u16string> strings_;
    WORD nextIconId_ = 1;
};

}  // namespace win32

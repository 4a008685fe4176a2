#pragma once
// Where an effect's #include files come from: the caller's ID3DXInclude, or the folder of an
// effect file read from disk.
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "platform/d3dx9/effects/d3dx9_effect.h"
#include "platform/d3dx9/effects/fx_preprocessor.h"

namespace fx {

// Passes includes to the caller's handler; the handle of a file is the data Open gave.
class D3DXIncludeSource final : public IncludeHandler {
public:
    explicit D3DXIncludeSource(ID3DXInclude* include) : include_(include) {}
    bool Open(std::string_view name, bool system, const void* parent, std::string_view& text, const void*& handle) override;
    void Close(const void* handle) override;

private:
    ID3DXInclude* include_;
};

// Reads includes beside the file that includes them; the top source lives in `folder`.
class FolderIncludeSource final : public IncludeHandler {
public:
    explicit FolderIncludeSource(std::string folder) : folder_(std::move(folder)) {}
    bool Open(std::string_view name, bool system, const void* parent, std::string_view& text, const void*& handle) override;
    void Close(const void* handle) override;

private:
    struct OpenFile {
        std::string folder;
        std::string text;
    };
    std::string folder_;
    std::map<const void*, std::unique_ptr<OpenFile>> open_;
};

// The file `relative` (separated by '/' or '\') names from `folder`, each part matched in any
// letter case when no part matches exactly; nullopt when there is none.
std::optional<std::string> FindFileAnyCase(const std::string& folder, std::string_view relative);

// Every D3DXCreateEffect entry point ends here: label names the effect in messages.
HRESULT CreateEffectFromText(IDirect3DDevice9* device, std::string_view source, const std::string& label,
                             const D3DXMACRO* defines, IncludeHandler* include, ID3DXEffect** effect);

}  // namespace fx

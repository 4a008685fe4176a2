// Effects read from files: includes resolve beside the file unless the caller handles them.
#include <filesystem>
#include <fstream>
#include <sstream>
#include <system_error>

#include "platform/d3dx9/effects/d3dx9_effect_include.h"
#include "platform/win32/text_encoding.h"

namespace {
// An effect file over 16 MiB is refused before any of it is read.
constexpr std::uintmax_t kMaxEffectFileBytes = 16u << 20;
}  // namespace

HRESULT D3DXCreateEffectFromFileA(IDirect3DDevice9* device, LPCSTR srcFile, const D3DXMACRO* defines, ID3DXInclude* include,
                                  DWORD /*flags*/, ID3DXEffectPool* /*pool*/, ID3DXEffect** effect, ID3DXBuffer** errors)
{
    // Both outputs are cleared before any check, so every failing return leaves them null.
    if (errors) *errors = nullptr;
    if (effect) *effect = nullptr;
    if (!device || !srcFile || !effect) return D3DERR_INVALIDCALL;
    std::error_code ec;
    std::uintmax_t size = std::filesystem::file_size(srcFile, ec);
    std::ifstream in(srcFile, std::ios::binary);
    // A missing file sets ec, so it is refused here together with one that cannot be opened or is
    // over the limit.
    if (ec || !in || size > kMaxEffectFileBytes) {
        std::fprintf(stderr, "D3DXCreateEffect: effect %s: cannot read the file\n", srcFile);
        return D3DERR_INVALIDCALL;
    }
    std::ostringstream bytes;
    bytes << in.rdbuf();
    std::string source = bytes.str();
    fx::D3DXIncludeSource callers(include);
    fx::FolderIncludeSource beside(std::filesystem::path(srcFile).parent_path().string());
    // A caller's ID3DXInclude takes every include; without one, names resolve from the effect
    // file's folder. The path also serves as the effect's label in messages.
    fx::IncludeHandler* handler = include ? static_cast<fx::IncludeHandler*>(&callers) : &beside;
    return fx::CreateEffectFromText(device, source, srcFile, defines, handler, effect);
}

HRESULT D3DXCreateEffectFromFileW(IDirect3DDevice9* device, LPCWSTR srcFile, const D3DXMACRO* defines, ID3DXInclude* include,
                                  DWORD flags, ID3DXEffectPool* pool, ID3DXEffect** effect, ID3DXBuffer** errors)
{
    // A null path goes through the narrow entry so that its checks return D3DERR_INVALIDCALL.
    if (!srcFile) return D3DXCreateEffectFromFileA(device, nullptr, defines, include, flags, pool, effect, errors);
    std::string path = Utf16ToUtf8(srcFile);
    return D3DXCreateEffectFromFileA(device, path.c_str(), defines, include, flags, pool, effect, errors);
}

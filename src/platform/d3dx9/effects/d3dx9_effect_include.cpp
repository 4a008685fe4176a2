/*
 * Supplies #include text to the effect preprocessor from one of two places: the caller's
 * ID3DXInclude, or files on disk found with a path lookup that ignores letter case. Each Open
 * returns a text view and a handle, and the text stays readable until Close is called with that
 * handle. For files on disk the handle keys the owned text. A later Open whose parent is that
 * handle resolves names from that file's folder.
 */
#include "platform/d3dx9/effects/d3dx9_effect_include.h"

#include <filesystem>
#include <fstream>
#include <sstream>
#include <system_error>
#include <vector>

#include "platform/d3dx9/effects/fx_lexer.h"

namespace fx {
namespace {

// An include file larger than 4 MiB is refused.
constexpr std::uintmax_t kMaxIncludeBytes = 4u << 20;

// Trailing NULs are dropped, so a buffer that carries its own terminator does not pass NUL
// characters on to the preprocessor.
std::string_view WithoutTrailingNuls(std::string_view text)
{
    while (!text.empty() && text.back() == '\0') text.remove_suffix(1);
    return text;
}

}  // namespace

bool D3DXIncludeSource::Open(std::string_view name, bool system, const void* parent, std::string_view& text, const void*& handle)
{
    std::string file(name);
    LPCVOID data = nullptr;
    UINT bytes = 0;
    if (FAILED(include_->Open(system ? D3DXINC_SYSTEM : D3DXINC_LOCAL, file.c_str(), parent, &data, &bytes))) return false;
    // Null data with a nonzero size is refused; null data with size zero becomes an empty text.
    if (!data && bytes > 0) return false;
    text = WithoutTrailingNuls(std::string_view(static_cast<const char*>(data), data ? bytes : 0));
    handle = data;
    return true;
}

void D3DXIncludeSource::Close(const void* handle) { include_->Close(handle); }

bool FolderIncludeSource::Open(std::string_view name, bool, const void* parent, std::string_view& text, const void*& handle)
{
    // A parent not found among the open files, such as the top source, resolves from folder_.
    auto up = open_.find(parent);
    const std::string& from = up == open_.end() ? folder_ : up->second->folder;
    std::optional<std::string> path = FindFileAnyCase(from, name);
    if (!path) return false;
    std::error_code ec;
    std::uintmax_t size = std::filesystem::file_size(*path, ec);
    if (ec || size > kMaxIncludeBytes) return false;
    std::ifstream in(*path, std::ios::binary);
    if (!in) return false;
    auto file = std::make_unique<OpenFile>();
    std::ostringstream bytes;
    bytes << in.rdbuf();
    file->text = bytes.str();
    file->folder = std::filesystem::path(*path).parent_path().string();
    text = WithoutTrailingNuls(file->text);
    handle = file.get();
    // The OpenFile is kept in open_ until Close, because text views its string.
    open_[handle] = std::move(file);
    return true;
}

void FolderIncludeSource::Close(const void* handle) { open_.erase(handle); }

std::optional<std::string> FindFileAnyCase(const std::string& folder, std::string_view relative)
{
    namespace fs = std::filesystem;
    fs::path at = folder.empty() ? fs::path(".") : fs::path(folder);
    std::error_code ec;
    // A leading separator starts the walk from the filesystem root instead of folder.
    if (!relative.empty() && (relative.front() == '/' || relative.front() == '\\')) at = "/";
    at = fs::absolute(at, ec);
    if (ec) return std::nullopt;
    std::size_t start = 0;
    // The <= lets the last part, which runs to the end of relative, be taken; e.g. "a/b" gives
    // "a", then "b", then start is 4 and the loop ends.
    while (start <= relative.size()) {
        std::size_t end = relative.find_first_of("/\\", start);
        if (end == std::string_view::npos) end = relative.size();
        std::string part(relative.substr(start, end - start));
        start = end + 1;
        if (part.empty() || part == ".") continue;
        if (part == "..") {
            at = at.parent_path();
            continue;
        }
        fs::path exact = at / part;
        // The exact name is tried first; only when it is absent is the folder scanned, and the
        // first entry equal to it ignoring case is taken.
        if (fs::exists(exact, ec)) {
            at = exact;
            continue;
        }
        std::optional<fs::path> match;
        for (fs::directory_iterator it(at, ec), done; !ec && it != done; it.increment(ec))
            if (EqualsNoCase(it->path().filename().string(), part)) {
                match = it->path();
                break;
            }
        if (!match) return std::nullopt;
        at = *match;
    }
    if (!fs::is_regular_file(at, ec)) return std::nullopt;
    return at.string();
}

}  // namespace fx

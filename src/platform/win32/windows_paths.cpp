#include "platform/win32/windows_paths.h"

#include <string>
#include <vector>

#include "platform/win32/case_fold.h"
#include "platform/win32/text_encoding.h"

namespace win32 {
namespace {

namespace fs = std::filesystem;

// Longer stored paths are refused: Windows itself stops at this many units.
constexpr size_t kMaxPathUnits = 32767;

bool IsSeparator(char16_t c) { return c == u'\\' || c == u'/'; }

struct ParsedPath {
    bool absolute = false;  // drive letter with a separator, UNC share, or a leading separator
    bool rooted = false;    // a leading separator alone: may also be a Linux absolute path
    std::vector<std::u16string> components;
};

ParsedPath Parse(std::u16string_view text)
{
    ParsedPath parsed;
    size_t at = 0;
    if (text.size() >= 2 && IsSeparator(text[0]) && IsSeparator(text[1])) {
        // \\server\share\...: the server and share name the author's machine.
        at = 2;
        for (int skipped = 0; skipped < 2 && at < text.size(); ++skipped) {
            while (at < text.size() && !IsSeparator(text[at])) ++at;
            while (at < text.size() && IsSeparator(text[at])) ++at;
        }
        parsed.absolute = true;
    } else if (text.size() >= 2 && text[1] == u':' && UpperCaseUnit(text[0]) >= u'A' && UpperCaseUnit(text[0]) <= u'Z') {
        at = 2;
        parsed.absolute = text.size() > 2 && IsSeparator(text[2]);  // "C:x" is relative
    } else if (!text.empty() && IsSeparator(text[0])) {
        parsed.absolute = parsed.rooted = true;
    }
    std::u16string part;
    for (; at <= text.size(); ++at) {
        if (at == text.size() || IsSeparator(text[at])) {
            if (part == u"..") {
                // Above an absolute path's root is its root; a relative path climbs out of its base.
                if (!parsed.components.empty() && parsed.components.back() != u"..") {
                    parsed.components.pop_back();
                } else if (!parsed.absolute) {
                    parsed.components.push_back(part);
                }
            } else if (!part.empty() && part != u".") {
                parsed.components.push_back(part);
            }
            part.clear();
        } else {
            part.push_back(text[at]);
        }
    }
    return parsed;
}

// The entry of `folder` named `name` in any case; the exact name wins, then the first
// match in name order, so the answer does not depend on the directory's listing order.
std::optional<fs::path> FindEntry(const fs::path& folder, const std::u16string& name)
{
    std::error_code error;
    fs::path exact = folder / Utf16ToUtf8(name);
    if (fs::exists(exact, error)) return exact;
    std::optional<fs::path> found;
    for (fs::directory_iterator it(folder, fs::directory_options::skip_permission_denied, error), end;
         !error && it != end; it.increment(error)) {
        const fs::path& entry = it->path();
        if (!EqualIgnoringCase(Utf8ToUtf16(entry.filename().string()), name)) continue;
        if (!found || entry.filename() < found->filename()) found = entry;
    }
    return found;
}

std::optional<fs::path> Walk(fs::path at, const std::vector<std::u16string>& components, size_t first)
{
    std::error_code error;
    for (size_t i = first; i < components.size(); ++i) {
        if (!fs::is_directory(at, error)) return std::nullopt;
        // ".." is left to the file system, which knows where a linked folder's parent is.
        std::optional<fs::path> next = components[i] == u".." ? at / ".." : FindEntry(at, components[i]);
        if (!next) return std::nullopt;
        at = std::move(*next);
    }
    if (!fs::is_regular_file(at, error)) return std::nullopt;
    return at;
}

fs::path& ProjectFolderSlot()
{
    static fs::path folder;
    return folder;
}

}  // namespace

std::optional<fs::path> ResolveWindowsPath(std::u16string_view stored, const fs::path& base)
{
    if (stored.empty() || stored.size() > kMaxPathUnits) return std::nullopt;
    const ParsedPath parsed = Parse(stored);
    if (parsed.components.empty()) return std::nullopt;
    const fs::path from = base.empty() ? fs::path(".") : base;
    if (!parsed.absolute) return Walk(from, parsed.components, 0);
    if (parsed.rooted) {
        if (auto found = Walk("/", parsed.components, 0)) return found;
    }
    for (size_t first = 0; first < parsed.components.size(); ++first) {
        if (auto found = Walk(from, parsed.components, first)) return found;
    }
    return std::nullopt;
}

void SetProjectFolder(const fs::path& folder) { ProjectFolderSlot() = folder; }

fs::path ProjectFolder()
{
    if (!ProjectFolderSlot().empty()) return ProjectFolderSlot();
    std::error_code error;
    return fs::current_path(error);
}

fs::path ExecutableFolder()
{
    static const fs::path folder = [] {
        std::error_code error;
        fs::path program = fs::read_symlink("/proc/self/exe", error);
        return error ? fs::path() : program.parent_path();
    }();
    return folder;
}

std::optional<fs::path> ResolveStoredPath(std::u16string_view stored)
{
    return ResolveWindowsPath(stored, ProjectFolder());
}

std::optional<fs::path> FindModuleFile(std::u16string_view stored)
{
    const fs::path program = ExecutableFolder();
    if (!program.empty()) {
        if (auto found = ResolveWindowsPath(stored, program)) return found;
    }
    return ResolveWindowsPath(stored, ProjectFolder());
}

}  // namespace win32

LPCWSTR PathFindFileNameW(LPCWSTR path)
{
    if (!path) return nullptr;
    LPCWSTR name = path;
    for (LPCWSTR at = path; *at; ++at) {
        // A separator at the end, or doubled, does not start a name: "a\b\" gives "b\".
        const bool separator = *at == u'\\' || *at == u'/' || *at == u':';
        if (separator && at[1] && at[1] != u'\\' && at[1] != u'/') name = at + 1;
    }
    return name;
}

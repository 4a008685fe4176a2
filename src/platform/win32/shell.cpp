/*
 * Provides the Win32 command-line, path, temporary-folder and sleep calls on a POSIX host.
 * SetProcessArguments joins argv into one UTF-16 line, quoting each argument so that
 * CommandLineToArgvW, which splits by the Windows rules, returns the same list. GetCommandLineW
 * returns that stored line. CommandLineToArgvW packs its result into one malloc block that
 * LocalFree releases. Paths and environment values cross to UTF-8 through the text_encoding
 * helpers.
 */
#include "platform/win32/shell.h"

#include <chrono>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include "platform/win32/text_encoding.h"

namespace {

std::u16string& CommandLine()
{
    // Default line, used until SetProcessArguments runs and whenever it is given no arguments.
    static std::u16string line = u"morvelin";
    return line;
}

std::u16string Quote(const std::u16string& arg)
{
    // An argument with no blank, tab or quote goes through bare; an empty one still gets quotes,
    // so splitting does not lose it.
    if (!arg.empty() && arg.find_first_of(u" \t\"") == std::u16string::npos) return arg;
    std::u16string out = u"\"";
    size_t backslashes = 0;
    for (char16_t c : arg) {
        if (c == u'\\') {
            ++backslashes;
            continue;
        }
        // Backslashes before a quote are doubled, and the quote escaped.
        out.append(c == u'"' ? backslashes * 2 + 1 : backslashes, u'\\');
        backslashes = 0;
        out.push_back(c);
    }
    out.append(backslashes * 2, u'\\');  // they precede the closing quote
    out.push_back(u'"');
    return out;
}

bool IsSpace(char16_t c) { return c == u' ' || c == u'\t'; }

}  // namespace

namespace win32 {

void SetProcessArguments(int argc, const char* const* argv)
{
    std::u16string line;
    for (int i = 0; i < argc; ++i) {
        std::u16string arg = Utf8ToUtf16(argv[i]);
        if (i == 0) {
            // The program name takes no escapes: only quotes around it.
            line = arg.find_first_of(u" \t") == std::u16string::npos ? arg : u"\"" + arg + u"\"";
        } else {
            line += u" " + Quote(arg);
        }
    }
    // With argc 0 the line stays empty and the default name is kept.
    CommandLine() = line.empty() ? u"morvelin" : line;
}

}  // namespace win32

LPWSTR GetCommandLineW() { return CommandLine().data(); }

LPWSTR* CommandLineToArgvW(LPCWSTR commandLine, int* count)
{
    if (!count) return nullptr;
    std::vector<std::u16string> args;
    // A null line is treated as empty, which yields the single default name.
    std::u16string line = commandLine ? commandLine : u"";
    size_t i = 0;
    if (line.empty()) {
        args.push_back(u"morvelin");
    } else {
        // Program name: up to the first blank, or a quoted run.
        std::u16string name;
        // The program name is taken literally: backslashes are not escapes, and a quoted name ends
        // at the next quote.
        if (line[0] == u'"') {
            for (i = 1; i < line.size() && line[i] != u'"'; ++i) name.push_back(line[i]);
            if (i < line.size()) ++i;
        } else {
            for (; i < line.size() && !IsSpace(line[i]); ++i) name.push_back(line[i]);
        }
        args.push_back(name);
    }
    while (true) {
        while (i < line.size() && IsSpace(line[i])) ++i;
        if (i >= line.size()) break;
        std::u16string arg;
        bool quoted = false;
        while (i < line.size() && (quoted || !IsSpace(line[i]))) {
            if (line[i] == u'\\') {
                size_t run = 0;
                while (i < line.size() && line[i] == u'\\') ++run, ++i;
                // Before a quote, 2n backslashes give n and the quote toggles quoting, while 2n+1
                // give n plus a literal quote. Example: \\\" yields \". Elsewhere backslashes are
                // kept as they stand.
                if (i < line.size() && line[i] == u'"') {
                    arg.append(run / 2, u'\\');
                    if (run % 2) {
                        arg.push_back(u'"');
                        ++i;
                    }
                } else {
                    arg.append(run, u'\\');
                }
                continue;
            }
            if (line[i] == u'"') {
                if (quoted && i + 1 < line.size() && line[i + 1] == u'"') {
                    arg.push_back(u'"');  // "" inside quotes is one quote
                    i += 2;
                    continue;
                }
                // A lone quote is dropped and flips quoted mode; while quoted, blanks belong to
                // the argument.
                quoted = !quoted;
                ++i;
                continue;
            }
            arg.push_back(line[i++]);
        }
        args.push_back(arg);
    }

    // One block: the pointer array, then the strings, freed by one LocalFree.
    size_t units = 0;
    for (const auto& a : args) units += a.size() + 1;
    // The extra slot holds the null pointer that ends the array.
    const size_t pointers = (args.size() + 1) * sizeof(LPWSTR);
    // Pointers come first, at the block's own alignment, and the strings follow. Their offset is a
    // whole number of pointers, so the WCHAR text stays aligned.
    auto* block = static_cast<char*>(std::malloc(pointers + units * sizeof(WCHAR)));
    if (!block) return nullptr;
    auto** table = reinterpret_cast<LPWSTR*>(block);
    auto* text = reinterpret_cast<WCHAR*>(block + pointers);
    for (size_t k = 0; k < args.size(); ++k) {
        table[k] = text;
        std::memcpy(text, args[k].data(), args[k].size() * sizeof(WCHAR));
        text[args[k].size()] = 0;
        text += args[k].size() + 1;
    }
    table[args.size()] = nullptr;
    *count = static_cast<int>(args.size());
    return table;
}

void* LocalFree(void* memory)
{
    std::free(memory);
    return nullptr;
}

BOOL PathFileExistsW(LPCWSTR path)
{
    if (!path || !*path) return FALSE;
    std::error_code error;
    // Errors are reported through the error_code and count as absent, so this call does not throw.
    return std::filesystem::exists(std::filesystem::path(Utf16ToUtf8(path)), error) ? TRUE : FALSE;
}

DWORD GetTempPathW(DWORD bufferLength, LPWSTR buffer)
{
    const char* dir = std::getenv("TMPDIR");
    std::u16string path = Utf8ToUtf16(dir && *dir ? dir : "/tmp");
    // TMPDIR is non-empty here, so the converted path has at least one unit and back() is valid.
    if (path.back() != u'/') path.push_back(u'/');
    // Example: "/tmp/" is 5 units. A 5-unit buffer gets the answer 6 (room with terminator); a
    // 6-unit buffer receives the copy and the answer 5.
    if (!buffer || bufferLength <= path.size()) return static_cast<DWORD>(path.size() + 1);
    std::memcpy(buffer, path.c_str(), (path.size() + 1) * sizeof(WCHAR));
    return static_cast<DWORD>(path.size());
}

void Sleep(DWORD milliseconds) { std::this_thread::sleep_for(std::chrono::milliseconds(milliseconds)); }

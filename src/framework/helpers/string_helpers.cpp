/*
 * Decodes UTF-8 into UTF-16, formats printf-style directives into UTF-16 text, and takes
 * lower-cased extensions from paths. Utf8ToWide walks the bytes one sequence at a time and throws
 * through bad() at the first invalid one. FormatWString owns the va_list and hands it to
 * FormatInto. FormatInto parses each directive into a Directive, sends numeric conversions through
 * AppendNumber to the narrow snprintf, and pads characters and strings itself with Pad. Any parse
 * failure reaches FormatWString as false, which then discards all the text built so far.
 */
#include "framework/helpers/string_helpers.h"

#include <cstdarg>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <stdexcept>
#include <string>

namespace {

// Every decoding failure leaves through this one throw, so Utf8ToWide never hands back a partly
// decoded string.
[[noreturn]] void bad()
{
    throw std::range_error("Utf8ToWide: invalid UTF-8");
}

}  // namespace

zqi_string Utf8ToWide(const char* text)
{
    zqi_string out;
    if (!text) return out;
    // Bytes are read unsigned so that the range tests and masks below see 0x80..0xFF as large
    // values, not negatives.
    const auto* p = reinterpret_cast<const unsigned char*>(text);
    while (*p) {
        unsigned char lead = *p++;
        if (lead < 0x80) {
            out.push_back(static_cast<char16_t>(lead));
            continue;
        }
        int extra = 0;
        uint32_t cp = 0;
        uint32_t minimum = 0;
        // The lead byte's high bits give the count of continuation bytes and its low bits start
        // the code point. minimum is the smallest value that needs this length and is used below
        // to reject overlong forms. Lone continuation bytes (10xxxxxx) and 0xF8..0xFF fall to the
        // else branch.
        if ((lead & 0xE0) == 0xC0) {
            extra = 1, cp = lead & 0x1Fu, minimum = 0x80;
        } else if ((lead & 0xF0) == 0xE0) {
            extra = 2, cp = lead & 0x0Fu, minimum = 0x800;
        } else if ((lead & 0xF8) == 0xF0) {
            extra = 3, cp = lead & 0x07u, minimum = 0x10000;
        } else {
            bad();
        }
        for (int i = 0; i < extra; ++i) {
            unsigned char c = *p;  // a NUL here ends the loop as a truncated sequence
            if ((c & 0xC0) != 0x80) bad();
            // Each continuation byte adds six bits: E2 82 AC gives 0x2 << 12 | 0x2 << 6 | 0x2C =
            // 0x20AC.
            cp = (cp << 6) | (c & 0x3Fu);
            ++p;
        }
        // C0 80 decodes to 0, which is below its minimum of 0x80, so it throws. F4 90 80 80 gives
        // 0x110000 and throws as too large.
        if (cp < minimum || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) bad();
        // Values above the BMP become a surrogate pair: U+1F600 minus 0x10000 is 0xF600, which
        // gives 0xD800 + 0x3D = 0xD83D and 0xDC00 + 0x200 = 0xDE00.
        if (cp >= 0x10000) {
            cp -= 0x10000;
            out.push_back(static_cast<char16_t>(0xD800 + (cp >> 10)));
            out.push_back(static_cast<char16_t>(0xDC00 + (cp & 0x3FF)));
        } else {
            out.push_back(static_cast<char16_t>(cp));
        }
    }
    return out;
}

namespace {

// One parsed conversion spec. flags keeps the flag characters as written so that AppendNumber can
// rebuild the narrow spec; left and zero mirror '-' and '0'. width and precision stay -1 when not
// given.
struct Directive {
    bool left = false;
    bool zero = false;
    std::string flags;
    int width = -1;
    int precision = -1;
};

// Space-pads body to the width, on the right when left-justified and on the left otherwise. The
// zero flag is not used here, so %05s pads with spaces. A body as wide as the width or wider is
// appended unchanged.
void Pad(zqi_string& out, const zqi_string& body, const Directive& directive)
{
    size_t width = directive.width > 0 ? static_cast<size_t>(directive.width) : 0;
    size_t fill = body.size() < width ? width - body.size() : 0;
    if (!directive.left) out.append(fill, u' ');
    out += body;
    if (directive.left) out.append(fill, u' ');
}

// Numbers go through the narrow formatter with the directive rebuilt; its output is ASCII.
template <class V>
bool AppendNumber(zqi_string& out, const Directive& directive, const char* lengthMod, char conv, V v)
{
    std::string fmt = "%" + directive.flags;
    if (directive.width >= 0) fmt += std::to_string(directive.width);
    if (directive.precision >= 0) fmt += "." + std::to_string(directive.precision);
    fmt += lengthMod;
    fmt += conv;
    // The first call only measures. The buffer gets one extra unit for the terminator written by
    // the second call, and only the n measured characters are copied out.
    int n = std::snprintf(nullptr, 0, fmt.c_str(), v);
    if (n < 0) return false;
    std::string buf(static_cast<size_t>(n) + 1, '\0');
    std::snprintf(buf.data(), buf.size(), fmt.c_str(), v);
    for (int i = 0; i < n; ++i) out.push_back(static_cast<char16_t>(static_cast<unsigned char>(buf[static_cast<size_t>(i)])));
    return true;
}

// Consumes the format one unit at a time, and takes the arguments in the order the directives ask
// for them, '*' width and precision included. Returns false on an unknown conversion, a format
// that ends inside a directive, an over-long width or precision, or a failing snprintf. Text
// already appended stays in out, and the caller discards it.
bool FormatInto(zqi_string& out, const char16_t* f, va_list args)
{
    while (*f) {
        if (*f != u'%') {
            out.push_back(*f++);
            continue;
        }
        ++f;
        if (*f == u'%') {
            out.push_back(u'%');
            ++f;
            continue;
        }
        Directive directive;
        // Flags may repeat and may come in any order, and each one is kept, so "%-+5d" is rebuilt
        // as "%-+5lld".
        for (;; ++f) {
            if (*f == u'-') directive.left = true;
            else if (*f == u'0') directive.zero = true;
            else if (*f != u'+' && *f != u' ' && *f != u'#') break;
            directive.flags.push_back(static_cast<char>(*f));
        }
        if (*f == u'*') {
            directive.width = va_arg(args, int);
            // A negative '*' width means left-justify with its absolute value, so -6 becomes '-'
            // and width 6. INT32_MIN cannot be negated in int, so it becomes width 0.
            if (directive.width < 0) {
                directive.left = true;
                directive.flags.push_back('-');
                directive.width = directive.width == INT32_MIN ? 0 : -directive.width;
            }
            ++f;
        } else {
            while (*f >= u'0' && *f <= u'9') {
                if (directive.width < 0) directive.width = 0;
                // The bound is checked before each digit is added, so width reaches at most
                // 1,000,009 and the multiplication cannot overflow int.
                if (directive.width > 100000) return false;
                directive.width = directive.width * 10 + (*f++ - u'0');
            }
        }
        if (*f == u'.') {
            ++f;
            // A bare '.' means precision 0. A negative '*' precision counts as not given.
            directive.precision = 0;
            if (*f == u'*') {
                directive.precision = va_arg(args, int);
                if (directive.precision < 0) directive.precision = -1;
                ++f;
            } else {
                while (*f >= u'0' && *f <= u'9') {
                    if (directive.precision > 100000) return false;
                    directive.precision = directive.precision * 10 + (*f++ - u'0');
                }
            }
        }
        int size = 0;  // -2 hh, -1 h, 0 int, 1 l, 2 ll / I64, 3 size_t
        // 'I64' needs all three units. A lone 'I' is not consumed, so it becomes the conversion,
        // which the switch rejects.
        if (*f == u'h') {
            size = -1, ++f;
            if (*f == u'h') size = -2, ++f;
        } else if (*f == u'l') {
            size = 1, ++f;
            if (*f == u'l') size = 2, ++f;
        } else if (*f == u'I' && f[1] == u'6' && f[2] == u'4') {
            size = 2, f += 3;
        } else if (*f == u'z') {
            size = 3, ++f;
        }
        char16_t conv = *f;
        // A format that ends right after '%' or after its modifiers stops here instead of reading
        // past the terminator.
        if (!conv) return false;
        ++f;
        switch (conv) {
        case u'd':
        case u'i':
            {
                // Arguments are fetched at their promoted type and then narrowed, so %hd of 70000
                // prints 4464 and %hhd of 200 prints -56. Every signed value is then printed as
                // long long.
                long long v;
                if (size == 2) v = va_arg(args, long long);
                else if (size == 3) v = va_arg(args, ptrdiff_t);
                else if (size == 1) v = va_arg(args, long);
                else v = va_arg(args, int);
                if (size == -1) v = static_cast<short>(v);
                if (size == -2) v = static_cast<signed char>(v);
                if (!AppendNumber(out, directive, "ll", 'd', v)) return false;
            }
            break;
        case u'u':
        case u'x':
        case u'X':
        case u'o': {
            unsigned long long v;
            if (size == 2) v = va_arg(args, unsigned long long);
            else if (size == 3) v = va_arg(args, size_t);
            else if (size == 1) v = va_arg(args, unsigned long);
            else v = va_arg(args, unsigned int);
            // Narrowed the same way: %hu of 70000 gives 4464 and %hhx of 0x1FF gives ff.
            if (size == -1) v = static_cast<unsigned short>(v);
            if (size == -2) v = static_cast<unsigned char>(v);
            if (!AppendNumber(out, directive, "ll", static_cast<char>(conv), v)) return false;
            break;
        }
        case u'f':
        case u'F':
        case u'e':
        case u'E':
        case u'g':
        case u'G':
            // Floats reach the variadic call promoted to double, so one fetch serves every
            // floating conversion.
            if (!AppendNumber(out, directive, "", static_cast<char>(conv), va_arg(args, double))) return false;
            break;
        case u'c':
            // %hc keeps only the low byte of the argument; otherwise the int is truncated to one
            // UTF-16 unit. Width applies here, precision does not.
            Pad(out, zqi_string(1, static_cast<char16_t>(size == -1 ? static_cast<unsigned char>(va_arg(args, int)) : va_arg(args, int))), directive);
            break;
        case u's':
        case u'S': {
            zqi_string body;
            // %s and %ls read char16_t strings, %hs and %S read char strings, and %lS reads
            // char16_t.
            bool narrow = conv == u'S' ? size != 1 : size == -1;
            if (narrow) {
                const char* s = va_arg(args, const char*);
                // A null pointer prints as "(null)" and is still cut by precision, so %.3s gives
                // "(nu".
                if (!s) s = "(null)";
                // Narrow bytes are widened one to one and are not decoded as UTF-8.
                for (; *s && (directive.precision < 0 || body.size() < static_cast<size_t>(directive.precision)); ++s)
                    body.push_back(static_cast<char16_t>(static_cast<unsigned char>(*s)));
            } else {
                const char16_t* s = va_arg(args, const char16_t*);
                if (!s) s = u"(null)";
                for (; *s && (directive.precision < 0 || body.size() < static_cast<size_t>(directive.precision)); ++s) body.push_back(*s);
            }
            Pad(out, body, directive);
            break;
        }
        default:
            return false;
        }
    }
    return true;
}

}  // namespace

// On any failure from FormatInto the partial text is cleared, so a caller gets either the whole
// result or an empty string.
zqi_string FormatWString(const char16_t* format, ...)
{
    zqi_string out;
    if (!format) return out;
    va_list args;
    va_start(args, format);
    bool ok = FormatInto(out, format, args);
    va_end(args);
    if (!ok) out.clear();
    // The text ends at its first NUL unit (a %c of 0 cuts it there).
    size_t nul = out.find(u'\0');
    if (nul != zqi_string::npos) out.resize(nul);
    return out;
}

zqi_string GetLowerCaseExtension(const zqi_string& path)
{
    // rfind makes the last dot win, so "a.tar.GZ" gives ".gz" and a trailing dot gives ".".
    size_t dot = path.rfind(u'.');
    if (dot == zqi_string::npos) return {};
    zqi_string ext = path.substr(dot);
    // Only A-Z are changed. Every other unit, non-ASCII letters included, is kept as it is.
    for (auto& c : ext)
        if (c >= u'A' && c <= u'Z') c = static_cast<char16_t>(c - u'A' + u'a');
    return ext;
}

#include "platform/win32/case_fold.h"

namespace win32 {

char16_t UpperCaseUnit(char16_t c)
{
    auto in = [c](unsigned first, unsigned last) { return c >= first && c <= last; };
    if (in(u'a', u'z') || in(0xE0, 0xFE) || in(0x3B1, 0x3C1) || in(0x3C3, 0x3CB) || in(0x430, 0x44F) ||
        in(0xFF41, 0xFF5A)) {
        return c == 0xF7 ? c : char16_t(c - 0x20);  // 0xF7 is the division sign
    }
    if (c == 0xFF) return 0x178;
    if (c == 0x3C2) return 0x3A3;  // final sigma
    if (in(0x450, 0x45F)) return char16_t(c - 0x50);
    // Latin Extended-A pairs each capital with the small letter after it; the runs
    // starting at 0x139 and 0x179 put the capital on the odd unit.
    if (in(0x100, 0x12F) || in(0x132, 0x137) || in(0x14A, 0x177)) return char16_t(c & ~1u);
    if (in(0x139, 0x148) || in(0x179, 0x17E)) return (c & 1u) ? c : char16_t(c - 1);
    return c;
}

bool EqualIgnoringCase(std::u16string_view a, std::u16string_view b)
{
    if (a.size() != b.size()) return false;
    for (size_t i = 0; i < a.size(); ++i) {
        if (a[i] != b[i] && UpperCaseUnit(a[i]) != UpperCaseUnit(b[i])) return false;
    }
    return true;
}

}  // namespace win32

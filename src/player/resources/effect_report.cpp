#include "player/resources/effect_report.h"

#include <cstdio>
#include <set>

#include "platform/win32/text_encoding.h"

namespace {

std::set<FileLinkKey>& Reported()
{
    static std::set<FileLinkKey> reported;
    return reported;
}

}  // namespace

void ReportEffectUnavailable(const FileLinkKey& link)
{
    if (link.path.empty() && link.id == 0) return;
    if (!Reported().insert(link).second) return;
    std::fprintf(stderr,
                 "morvelin: no effect for link \"%s\" (id %lld): neither its module nor the project gives one "
                 "that compiles\n",
                 Utf16ToUtf8(link.path).c_str(), static_cast<long long>(link.id));
}

void ForgetReportedEffects() { Reported().clear(); }

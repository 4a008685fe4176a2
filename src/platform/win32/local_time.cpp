/*
 * Gives the local hour, minute and second. The answer comes from a replaceable source when one is
 * set, and from the C runtime's clock otherwise. The source lives in one function-local static
 * that both the getter and the setter reach through Source().
 */
#include "platform/win32/local_time.h"

#include <ctime>

namespace crt {
namespace {

bool SystemLocalTime(LocalTimeOfDay& out)
{
    const std::time_t now = std::time(nullptr);
    if (now == static_cast<std::time_t>(-1)) return false;
    std::tm parts{};
    if (!localtime_r(&now, &parts)) return false;
    out = {parts.tm_hour, parts.tm_min, parts.tm_sec};
    return true;
}

LocalTimeSource& Source()
{
    static LocalTimeSource source;
    return source;
}

}  // namespace

bool GetLocalTimeOfDay(LocalTimeOfDay& out)
{
    const LocalTimeSource& source = Source();
    return source ? source(out) : SystemLocalTime(out);
}

void SetLocalTimeSource(LocalTimeSource source) { Source() = std::move(source); }

}  // namespace crt

/*
 * Returns the text after the last backslash, or empty when there is none.
 */
#include "framework/archive/file_name.h"

zqi_string GetFileNameFromPath(const zqi_string& path)
{
    const auto slash = path.rfind(u'\\');
    return slash == zqi_string::npos ? zqi_string() : path.substr(slash + 1);
}

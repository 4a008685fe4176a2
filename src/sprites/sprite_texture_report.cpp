/*
 * Warns once per picture link that yields no sprite texture. A set kept for the whole process
 * remembers reported links, and a line goes to stderr only when the insertion is new.
 */
#include "sprites/sprite_texture_report.h"

#include <cstdio>
#include <set>

#include "platform/win32/text_encoding.h"

void ReportSpriteTextureMissing(const FileLinkKey& link)
{
    static std::set<FileLinkKey> reported;
    if (!reported.insert(link).second) return;
    std::fprintf(stderr, "morvelin: no texture for sprite picture \"%s\" (id %lld); the sprites are not drawn\n",
                 Utf16ToUtf8(link.path).c_str(), static_cast<long long>(link.id));
}

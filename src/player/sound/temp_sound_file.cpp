/*
 * Keeps one temporary file per distinct set of sound bytes. AcquireTempSoundFile builds a path
 * from the process id, a hash and the size of the bytes, and the stored name's file part. It then
 * returns the live holder from a registry of weak pointers or writes the file anew. A
 * TempSoundFile's destructor deletes its file only if no newer holder has taken the same path, and
 * an exit handler deletes whatever is still registered.
 */
#include "player/sound/temp_sound_file.h"

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <mutex>

#include "platform/win32/shell.h"
#include "platform/win32/text_encoding.h"

namespace {

struct Registry {
    std::mutex mutex;
    // Maps each path to its holder without keeping it alive; an expired entry means the file may
    // be rewritten.
    std::map<zqi_string, std::weak_ptr<const TempSoundFile>> held;
};

// Never destroyed: holders may outlive the static objects; the files go at exit instead.
Registry& TheRegistry()
{
    static Registry* registry = [] {
        auto* r = new Registry();
        std::atexit([] {
            std::lock_guard lock(TheRegistry().mutex);
            for (const auto& [path, file] : TheRegistry().held) std::remove(Utf16ToUtf8(path).c_str());
            TheRegistry().held.clear();
        });
        return r;
    }();
    return *registry;
}

// A 64-bit xor-then-multiply hash over every byte, in order.
std::uint64_t Fnv1a(std::span<const std::uint8_t> bytes)
{
    std::uint64_t h = 1469598103934665603ull;
    for (std::uint8_t b : bytes) h = (h ^ b) * 1099511628211ull;
    return h;
}

zqi_string FileNamePart(const zqi_string& stored)
{
    // Takes the part after the last backslash, slash or colon, so "C:\snd\a.mp3" gives "a.mp3"; an
    // empty result becomes "sound".
    const auto cut = stored.find_last_of(u"\\/:");
    zqi_string name = cut == zqi_string::npos ? stored : stored.substr(cut + 1);
    return name.empty() ? zqi_string(u"sound") : name;
}

zqi_string TempFolder()
{
    WCHAR buffer[261] = {};
    const DWORD length = GetTempPathW(261, buffer);
    // Zero means the call failed, and 261 or more means the path did not fit the buffer.
    return length > 0 && length < 261 ? zqi_string(buffer, length) : zqi_string(u"/tmp/");
}

}  // namespace

TempSoundFile::~TempSoundFile()
{
    Registry& registry = TheRegistry();
    std::lock_guard lock(registry.mutex);
    const auto it = registry.held.find(path_);
    // A new holder of the same bytes may already have written the file again.
    if (it != registry.held.end() && it->second.expired()) {
        registry.held.erase(it);
        std::remove(Utf16ToUtf8(path_).c_str());
    }
}

TempSoundFileHandle AcquireTempSoundFile(std::span<const std::uint8_t> bytes, const zqi_string& storedName)
{
    char tag[64];
    std::snprintf(tag, sizeof tag, "morvelin-%ld-%016llx-%zx-", static_cast<long>(getpid()),
                  static_cast<unsigned long long>(Fnv1a(bytes)), bytes.size());
    const zqi_string path = TempFolder() + Utf8ToUtf16(tag) + FileNamePart(storedName);

    Registry& registry = TheRegistry();
    std::lock_guard lock(registry.mutex);
    // operator[] makes an empty slot for a new path; a failed write erases it again.
    std::weak_ptr<const TempSoundFile>& slot = registry.held[path];
    if (TempSoundFileHandle held = slot.lock()) return held;
    std::ofstream out(std::filesystem::path(Utf16ToUtf8(path)), std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    out.close();
    // Checked after close so that a failed flush also counts as a failure.
    if (!out) {
        registry.held.erase(path);
        std::remove(Utf16ToUtf8(path).c_str());
        return nullptr;
    }
    auto file = std::make_shared<const TempSoundFile>(path);
    slot = file;
    return file;
}

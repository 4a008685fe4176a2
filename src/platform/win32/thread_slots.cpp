/*
 * Emulates Win32 thread-local storage with a fixed table of 64 slots. A mutex-guarded flag array
 * records which indexes are taken process-wide. Each thread has its own thread_local array of
 * values, so a value set on one thread is not seen by another.
 */
#include "platform/win32/thread_slots.h"

#include <array>
#include <mutex>

namespace {
constexpr DWORD kSlots = 64;
std::mutex g_slotMutex;
std::array<bool, kSlots> g_slotUsed{};
thread_local std::array<LPVOID, kSlots> t_values{};
}  // namespace

DWORD TlsAlloc()
{
    std::lock_guard lock(g_slotMutex);
    for (DWORD i = 0; i < kSlots; ++i) {
        if (!g_slotUsed[i]) {
            g_slotUsed[i] = true;
            t_values[i] = nullptr;
            return i;
        }
    }
    return TLS_OUT_OF_INDEXES;
}

BOOL TlsFree(DWORD index)
{
    std::lock_guard lock(g_slotMutex);
    if (index >= kSlots || !g_slotUsed[index]) return FALSE;
    g_slotUsed[index] = false;
    return TRUE;
}

// Get and set check only the range and take no lock, since each thread touches only its own array.
LPVOID TlsGetValue(DWORD index) { return index < kSlots ? t_values[index] : nullptr; }

BOOL TlsSetValue(DWORD index, LPVOID value)
{
    if (index >= kSlots) return FALSE;
    t_values[index] = value;
    return TRUE;
}

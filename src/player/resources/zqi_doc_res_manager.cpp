/*
 * Keeps the multimap of device-losable objects and forwards device loss and reset to each of them.
 * The current document pointer lives in a thread-local slot.
 */
#include "player/resources/zqi_doc_res_manager.h"

#include "platform/win32/thread_slots.h"
#include "player/render/losable_obj.h"

namespace {

DWORD DocumentSlot()
{
    // The TLS index is allocated once, on first use, and is never freed. Each thread sees its own
    // value, which is null until it is set.
    static const DWORD slot = TlsAlloc();
    return slot;
}

} // namespace

void ZQI_DocResManager::SetLosable(const FileLinkKey& key, ZQI_LosableObj* object)
{
    if (object)
        losables_.emplace(key, object);
    else
        losables_.erase(key);
}

void ZQI_DocResManager::LoseLosables()
{
    for (auto& [key, object] : losables_) object->OnLostDevice();
}

void ZQI_DocResManager::ResetLosables()
{
    for (auto& [key, object] : losables_) object->OnResetDevice();
}

ZQI_DocResManager* GetThreadDocResManager() { return static_cast<ZQI_DocResManager*>(TlsGetValue(DocumentSlot())); }

void SetThreadDocResManager(ZQI_DocResManager* manager) { TlsSetValue(DocumentSlot(), manager); }

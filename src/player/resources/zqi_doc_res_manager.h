#pragma once
// The part of the document resources that every device-losable object meets: the registry
// of objects that drop their default-pool resources on device loss and make them again on
// reset, and the thread slot of the current document.
#include <map>

#include "player/resources/file_link_key.h"

class ZQI_LosableObj;

class ZQI_DocResManager {
public:
    ZQI_DocResManager() = default;
    ZQI_DocResManager(const ZQI_DocResManager&) = delete;
    ZQI_DocResManager& operator=(const ZQI_DocResManager&) = delete;
    // Virtual so that the thread slot's pointer can be checked back to the whole document.
    virtual ~ZQI_DocResManager() = default;

    // A non-null object is added under key (several may share one); null removes every
    // entry with key and nothing else. Objects are not owned.
    void SetLosable(const FileLinkKey& key, ZQI_LosableObj* object);
    const std::multimap<FileLinkKey, ZQI_LosableObj*>& Losables() const { return losables_; }

    // OnLostDevice / OnResetDevice of every registered object, in registry order. The
    // calls must not make or destroy losable objects of this document.
    void LoseLosables();
    void ResetLosables();

private:
    std::multimap<FileLinkKey, ZQI_LosableObj*> losables_;
};

// The current document of this thread (null: none).
ZQI_DocResManager* GetThreadDocResManager();
void SetThreadDocResManager(ZQI_DocResManager* manager);

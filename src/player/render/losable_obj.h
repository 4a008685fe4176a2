#pragma once
// Base of objects that keep default-pool device resources (render targets). Each instance
// is named by a fresh GUID and, while a document is current on the thread at its
// construction, enters that document's device-loss registry, which calls OnLostDevice
// and OnResetDevice.
#include "player/resources/file_link_key.h"

class ZQI_LosableObj {
public:
    ZQI_LosableObj();
    ZQI_LosableObj(const ZQI_LosableObj&) = delete;
    ZQI_LosableObj& operator=(const ZQI_LosableObj&) = delete;
    // Leaves the registry of the document current now (if it is another one, nothing is
    // found there).
    virtual ~ZQI_LosableObj();

    // Drop the default-pool resources.
    virtual void OnLostDevice() = 0;
    // Make them again.
    virtual void OnResetDevice() = 0;
    // Take a new size from the thread's render context and rebuild; false when nothing was
    // done. Nothing here.
    virtual bool ResizeToContext() { return false; }

    // The braced GUID text (38 units) and id 0.
    const FileLinkKey& Name() const { return name_; }

private:
    FileLinkKey name_;
};

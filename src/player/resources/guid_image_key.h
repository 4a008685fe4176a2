#pragma once
// Names an image kept in the document under a GUID (effect masks, glows, text pictures).
// Keys are ordered and equal by the GUID's 16 bytes alone; name and flag travel with them.
#include "framework/zqi_string.h"
#include "platform/win32/guid.h"

struct GuidImageKey {
    GUID id;
    zqi_string name;
    bool flag = true;

    friend bool operator<(const GuidImageKey& a, const GuidImageKey& b) { return a.id < b.id; }
    friend bool operator==(const GuidImageKey& a, const GuidImageKey& b) { return a.id == b.id; }
};

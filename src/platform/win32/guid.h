#pragma once
// GUIDs in the Windows memory layout, created from the OS random source (never from rand()).
#include <compare>
#include <cstring>

#include "platform/win32/win_types.h"

struct GUID {
    DWORD Data1 = 0;
    WORD Data2 = 0;
    WORD Data3 = 0;
    BYTE Data4[8] = {};

    friend bool operator==(const GUID& a, const GUID& b) { return std::memcmp(&a, &b, sizeof(GUID)) == 0; }
    // Byte order of the in-memory form, as maps keyed by GUID bytes compare them.
    friend std::strong_ordering operator<=>(const GUID& a, const GUID& b)
    {
        int c = std::memcmp(&a, &b, sizeof(GUID));
        return c < 0 ? std::strong_ordering::less : c > 0 ? std::strong_ordering::greater : std::strong_ordering::equal;
    }
};
static_assert(sizeof(GUID) == 16);

using CLSID = GUID;
using IID = GUID;
using REFGUID = const GUID&;

inline constexpr GUID GUID_NULL{};

// Fills *guid with a new random (version 4) GUID. E_POINTER for null, E_FAIL if no entropy.
HRESULT CoCreateGuid(GUID* guid);
// Writes "{XXXXXXXX-XXXX-XXXX-XXXX-XXXXXXXXXXXX}" and a terminating 0 (39 units).
// Returns the units written including the terminator, or 0 when the buffer is too small.
int StringFromGUID2(REFGUID guid, LPWSTR buffer, int bufferUnits);
// Parses the braced form (hex digits of either case). Bad text gives CO_E_CLASSSTRING and
// leaves *guid as GUID_NULL; it never reads past the terminating 0.
HRESULT CLSIDFromString(LPCWSTR text, CLSID* guid);

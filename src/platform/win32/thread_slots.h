#pragma once
// Thread-local storage slots with the Tls* calls' meaning: a slot index is allocated
// process-wide, and each thread sees its own pointer in it (null until set).
#include "platform/win32/win_types.h"

constexpr DWORD TLS_OUT_OF_INDEXES = 0xFFFFFFFFu;

DWORD TlsAlloc();
BOOL TlsFree(DWORD index);
LPVOID TlsGetValue(DWORD index);
BOOL TlsSetValue(DWORD index, LPVOID value);

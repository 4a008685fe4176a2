#pragma once
// Process command line, paths and the temporary folder, with the Win32 calls' meaning.
#include "platform/win32/win_types.h"

namespace win32 {
// Records the program's arguments as the process command line (quoted so that
// CommandLineToArgvW gives them back unchanged).
void SetProcessArguments(int argc, const char* const* argv);
}  // namespace win32

LPWSTR GetCommandLineW();
// Splits a command line by the Windows rules; the array is freed with LocalFree.
LPWSTR* CommandLineToArgvW(LPCWSTR commandLine, int* count);
void* LocalFree(void* memory);

// True when a file or folder exists at path.
BOOL PathFileExistsW(LPCWSTR path);
// The temporary folder with a trailing separator; returns its length, or the length
// needed (with the terminator) when the buffer is too small.
DWORD GetTempPathW(DWORD bufferLength, LPWSTR buffer);
void Sleep(DWORD milliseconds);

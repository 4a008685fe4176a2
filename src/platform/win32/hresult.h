/*
 * Declares HRESULT codes by their Windows bit patterns, plus the success tests on them.
 * MakeHresult casts unsigned patterns to the signed type, so failure codes, which have the top bit
 * set, are negative, and that sign is what FAILED tests.
 */
#pragma once
// HRESULT codes with the values Windows gives them, so stored or compared codes agree.
#include "platform/win32/win_types.h"

constexpr HRESULT MakeHresult(std::uint32_t bits) { return static_cast<HRESULT>(bits); }

constexpr HRESULT S_OK = 0;
constexpr HRESULT S_FALSE = 1;
constexpr HRESULT E_NOTIMPL = MakeHresult(0x80004001u);
constexpr HRESULT E_NOINTERFACE = MakeHresult(0x80004002u);
constexpr HRESULT E_POINTER = MakeHresult(0x80004003u);
constexpr HRESULT E_FAIL = MakeHresult(0x80004005u);
constexpr HRESULT E_OUTOFMEMORY = MakeHresult(0x8007000Eu);
constexpr HRESULT E_INVALIDARG = MakeHresult(0x80070057u);
constexpr HRESULT CO_E_CLASSSTRING = MakeHresult(0x800401F3u);

constexpr bool SUCCEEDED(HRESULT hr) { return hr >= 0; }
constexpr bool FAILED(HRESULT hr) { return hr < 0; }

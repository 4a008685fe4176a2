#pragma once
// Reading and writing parameter values. A parameter has no record of its own: its owner
// writes the value with the stream operation of its type. Owners read a value either
// through Set with a null sender (announced when it differs) or directly (not announced,
// undo snapshot untouched).
#include <cstdint>

#include "framework/archive/archive.h"
#include "framework/params/media_float.h"
#include "framework/params/scaled_params.h"
#include "framework/zqi_string.h"
#include "platform/d3dx9/math/d3dx9_math.h"
#include "platform/win32/guid.h"
#include "platform/win32/win_types.h"

// One overload pair per stored value kind.
inline void ReadStoredValue(DS_IOF_Archive& ar, uint32_t& v) { ar.ReadUInt(v); }
inline void ReadStoredValue(DS_IOF_Archive& ar, int32_t& v) { ar.ReadInt(v); }
inline void ReadStoredValue(DS_IOF_Archive& ar, float& v) { ar.ReadFloat(v); }
inline void ReadStoredValue(DS_IOF_Archive& ar, bool& v) { ar.ReadBool(v); }
inline void ReadStoredValue(DS_IOF_Archive& ar, POINT& v) { ar.ReadPoint(v); }
inline void ReadStoredValue(DS_IOF_Archive& ar, zqi_string& v) { ar.ReadWString(v); }
inline void ReadStoredValue(DS_IOF_Archive& ar, GUID& v) { ar.ReadGuid(v); }
inline void ReadStoredValue(DS_IOF_Archive& ar, D3DXVECTOR3& v)
{
    ar.ReadFloat(v.x);
    ar.ReadFloat(v.y);
    ar.ReadFloat(v.z);
}

inline void WriteStoredValue(DS_IOF_Archive& ar, const uint32_t& v) { ar.WriteUInt(v); }
inline void WriteStoredValue(DS_IOF_Archive& ar, const int32_t& v) { ar.WriteInt(v); }
inline void WriteStoredValue(DS_IOF_Archive& ar, const float& v) { ar.WriteFloat(v); }
inline void WriteStoredValue(DS_IOF_Archive& ar, const bool& v) { ar.WriteBool(v); }
inline void WriteStoredValue(DS_IOF_Archive& ar, const POINT& v) { ar.WritePoint(v); }
inline void WriteStoredValue(DS_IOF_Archive& ar, const zqi_string& v) { ar.WriteWString(v); }
inline void WriteStoredValue(DS_IOF_Archive& ar, const GUID& v) { ar.WriteGuid(v); }
inline void WriteStoredValue(DS_IOF_Archive& ar, const D3DXVECTOR3& v)
{
    ar.WriteFloat(v.x);
    ar.WriteFloat(v.y);
    ar.WriteFloat(v.z);
}

// Reads into a temporary and applies Set(value, null).
template <class T>
void ReadParam(DS_IOF_Archive& ar, MediaParamTB<T>& param)
{
    T v{};
    ReadStoredValue(ar, v);
    param.Set(v, nullptr);
}

// Stores the read value without announcing it and without refreshing the undo snapshot.
template <class T>
void ReadParamDirect(DS_IOF_Archive& ar, MediaParamTB<T>& param)
{
    T v{};
    ReadStoredValue(ar, v);
    param.value = v;
}

template <class T>
void WriteParam(DS_IOF_Archive& ar, const MediaParamTB<T>& param)
{
    WriteStoredValue(ar, param.value);
}

// Colours are stored as dwords (the same four bytes as an unsigned value).
inline void ReadParam(DS_IOF_Archive& ar, SmartCOLORREF& colour) { colour.Set(ar.ReadDword(), nullptr); }
inline void WriteParam(DS_IOF_Archive& ar, const SmartCOLORREF& colour) { ar.WriteDword(colour.value); }

// Each slider is Set and then announced once more, so its owners hear it even when the
// stored value equals the current one. Stored form: value, jitter (4 bytes each).
void ReadJitterParam(DS_IOF_Archive& ar, UINTSclaleTo<float>& value, UINTSclaleTo<float>& jitter);
inline void ReadJitterParam(DS_IOF_Archive& ar, ZQI_JitterParam& p) { ReadJitterParam(ar, p, p.jitter); }
inline void ReadJitterParam(DS_IOF_Archive& ar, ValueJitterPair& p) { ReadJitterParam(ar, p.value, p.jitter); }

// Version (int, ignored when read), then the seven slider values: 32 bytes.
void ReadAgeEnvelopeParams(DS_IOF_Archive& ar, AgeEnvelopeParams& env);
void WriteAgeEnvelopeParams(DS_IOF_Archive& ar, const AgeEnvelopeParams& env);

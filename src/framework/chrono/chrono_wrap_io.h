#pragma once
// Stored form of a wrapped parameter: word (int, always 1, ignored when read), the unsigned
// value (read with Set, announced), then the envelope's record by class name.
#include "framework/archive/archive.h"
#include "framework/chrono/chrono.h"
#include "framework/params/param_io.h"

template <class P>
void ReadChronoWrap(DS_IOF_Archive& ar, ChronoWrap<P>& wrap)
{
    ar.ReadInt();
    ReadParam(ar, static_cast<MediaParamTB<unsigned int>&>(wrap));
    DS_SafePtr<ZQI_ChronoCtrl> holder(ar.ReadObjectByName<ZQI_ChronoCtrl>().release());
    wrap.InstallEnvelope(holder);
}

template <class P>
void WriteChronoWrap(DS_IOF_Archive& ar, const ChronoWrap<P>& wrap)
{
    ar.WriteInt(wrap.word);
    ar.WriteUInt(wrap.value);
    wrap.chrono.value->Save(ar);
}

/*
 * Reads and writes a jitter pair as its value slider followed by its jitter slider. It also fills
 * parameters held through shared pointers: a null holder gets a new object first, so the values
 * read land in the object that every sharer points to.
 */
#include "particles/engine/geometry/shared_param_readers.h"

#include "framework/params/param_io.h"

void ReadJitterPairValues(DS_IOF_Archive& ar, ZQI_JitterParam& pair)
{
    ReadParam(ar, static_cast<UINTSclaleTo<float>&>(pair));
    ReadParam(ar, pair.jitter);
}

void WriteJitterPairValues(DS_IOF_Archive& ar, const ZQI_JitterParam& pair)
{
    WriteParam(ar, static_cast<const UINTSclaleTo<float>&>(pair));
    WriteParam(ar, pair.jitter);
}

DS_IOF_Archive& ReadSharedJitterParam(DS_IOF_Archive& ar, DS_SafePtr<ZQI_JitterParam>& holder)
{
    if (!holder) holder = DS_SafePtr<ZQI_JitterParam>(new ZQI_JitterParam());
    ReadJitterPairValues(ar, *holder);
    return ar;
}

DS_IOF_Archive& ReadSharedAngleJitter(DS_IOF_Archive& ar, DS_SafePtr<ZQI_JitterParam>& holder)
{
    if (!holder) {
        holder = DS_SafePtr<ZQI_JitterParam>(new ZQI_JitterParam());
        // Only a freshly made pair is switched to degrees; a holder that already exists keeps its
        // own scaling.
        ZQI_JitterParam::ZQI_JitterParamDegrees(*holder);
    }
    ReadJitterPairValues(ar, *holder);
    return ar;
}

DS_IOF_Archive& ReadSharedIntParam(DS_IOF_Archive& ar, DS_SafePtr<MediaParamT<int32_t>>& holder)
{
    if (!holder) holder = DS_SafePtr<MediaParamT<int32_t>>(new MediaParamT<int32_t>(0));
    ReadParamDirect(ar, *holder);
    return ar;
}

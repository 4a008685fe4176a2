/*
 * Evaluates linear and circular gradients at a point, and saves and reads them. The circular one
 * reuses the linear start, end and both values, adding only its own class header around the linear
 * level.
 */
#include "geometry/gradients/gradients.h"

#include <algorithm>
#include <cmath>

#include "framework/archive/archive.h"
#include "framework/archive/class_factory.h"
#include "framework/helpers/string_helpers.h"
#include "framework/params/param_io.h"

ZQI_VGradient_Linear::ZQI_VGradient_Linear()
{
    // A scale of 0.01 with no offset, in line with the percent units of both values; only the
    // start is then set, to 100.
    for (UINTSclaleTo<float>* slider : {&startValue, &endValue}) {
        slider->scale = 0.01f;
        slider->offset = 0.0f;
        slider->Recompute();
    }
    startValue.Set(100u, nullptr);
}

bool ZQI_VGradient_Linear::Save(DS_IOF_Archive& ar)
{
    SaveLinearLevel(ar);
    return true;
}

bool ZQI_VGradient_Linear::Read(DS_IOF_Archive& ar, uint32_t)
{
    ReadLinearLevel(ar);
    return true;
}

void ZQI_VGradient_Linear::SaveLinearLevel(DS_IOF_Archive& ar) const
{
    ar.WriteClassHeader(u"ZQI_VGradient_Linear", 1);
    WriteParam(ar, start);
    WriteParam(ar, end);
    WriteParam(ar, startValue);
    WriteParam(ar, endValue);
    ar.WriteClassHeader(u"ZQI_VGradient", 1);
}

void ZQI_VGradient_Linear::ReadLinearLevel(DS_IOF_Archive& ar)
{
    // Reads in the order SaveLinearLevel writes: start, end, start value, end value, then one
    // class header.
    ReadParamDirect(ar, start);
    ReadParamDirect(ar, end);
    ReadParam(ar, startValue);
    ReadParam(ar, endValue);
    ar.ReadClassHeader();
}

float ZQI_VGradient_Linear::ValueAt(const D3DXVECTOR3& p) const
{
    const D3DXVECTOR3 axis = end.value - start.value;
    const D3DXVECTOR3 d = p - start.value;
    const float lengthSq = D3DXVec3LengthSq(&axis);
    const float vs = startValue.result, ve = endValue.result;
    if (!(lengthSq > 0.0f)) return vs;  // no axis to project on
    // The share of the axis covered by p's projection: with start (0,0), end (100,100) and p
    // (50,0), t = 5000 / 20000 = 0.25.
    const float t = D3DXVec3Dot(&d, &axis) / lengthSq;
    if (t < 0.0f) return vs;
    if (t > 1.0f) return ve;
    return vs + (ve - vs) * t;
}

bool ZQI_VGradient_Circular::Save(DS_IOF_Archive& ar)
{
    ar.WriteClassHeader(u"ZQI_VGradient_Circular", 1);
    SaveLinearLevel(ar);
    return true;
}

bool ZQI_VGradient_Circular::Read(DS_IOF_Archive& ar, uint32_t)
{
    ar.ReadClassHeader();
    ReadLinearLevel(ar);
    return true;
}

float ZQI_VGradient_Circular::ValueAt(const D3DXVECTOR3& p) const
{
    const D3DXVECTOR3 rim = end.value - start.value;
    const D3DXVECTOR3 d = p - start.value;
    const float rimSq = D3DXVec3LengthSq(&rim);
    const float vs = startValue.result, ve = endValue.result;
    if (!(rimSq > 0.0f)) return vs;  // a circle without radius
    // Distance over radius: with start (0,0), end (100,100) and p (0,50), f = sqrt(2500 / 20000),
    // about 0.35; the clamp gives the end value on and beyond the rim.
    const float f = std::sqrt(D3DXVec3LengthSq(&d) / rimSq);
    return vs + (ve - vs) * std::min(f, 1.0f);
}

ZQI_CustomGradient::ZQI_CustomGradient()
{
    // With no such reader the holder stays empty; release hands the new gradient to the DS_SafePtr
    // so the unique_ptr does not free it as well.
    if (const auto* reader = FindReader<ZQI_VGradient>(Utf8ToWide("ZQI_VGradient_Linear")))
        Set(DS_SafePtr<ZQI_VGradient>(reader->CreateDefault().release()), nullptr);
}

#pragma once
// Scalar gradients over the plane: a number from a start value to an end value along an axis
// (linear) or outwards from a centre (circular), and the parameter that holds one.
#include <cstdint>

#include "framework/archive/item.h"
#include "framework/params/ds_safe_ptr.h"
#include "framework/params/media_param_t.h"
#include "framework/params/scaled_params.h"
#include "platform/d3dx9/math/d3dx9_math.h"

class ZQI_VGradient_Linear;
class ZQI_VGradient_Circular;

class GradientVisitor {
public:
    virtual ~GradientVisitor() = default;
    virtual bool VisitCircular(ZQI_VGradient_Circular& gradient) = 0;
    virtual bool VisitLinear(ZQI_VGradient_Linear& gradient) = 0;
};

class ZQI_VGradient : public DS_IOF_Item {
public:
    virtual float ValueAt(const D3DXVECTOR3& point) const = 0;
    virtual bool Accept(GradientVisitor& visitor) = 0;
};

// From the start value at A to the end value at B, constant beyond both.
class ZQI_VGradient_Linear : public ZQI_VGradient {
public:
    ZQI_VGradient_Linear();
    bool Save(DS_IOF_Archive& ar) override;
    bool Read(DS_IOF_Archive& ar, uint32_t version);
    // A point takes the value of its projection on the axis; with A = B, the start value.
    float ValueAt(const D3DXVECTOR3& point) const override;
    bool Accept(GradientVisitor& visitor) override { return visitor.VisitLinear(*this); }

    MediaParamT<D3DXVECTOR3> start{D3DXVECTOR3(0.0f, 0.0f, 0.0f)};
    MediaParamT<D3DXVECTOR3> end{D3DXVECTOR3(100.0f, 100.0f, 0.0f)};
    UINTSclaleTo<float> startValue;  // percent
    UINTSclaleTo<float> endValue;    // percent

protected:
    void SaveLinearLevel(DS_IOF_Archive& ar) const;
    void ReadLinearLevel(DS_IOF_Archive& ar);
};

// A is the centre and B a point on the rim; the end value holds on and beyond the rim.
class ZQI_VGradient_Circular : public ZQI_VGradient_Linear {
public:
    bool Save(DS_IOF_Archive& ar) override;
    bool Read(DS_IOF_Archive& ar, uint32_t version);
    float ValueAt(const D3DXVECTOR3& point) const override;
    bool Accept(GradientVisitor& visitor) override { return visitor.VisitCircular(*this); }
};

class ZQI_CustomGradient : public MediaParamT<DS_SafePtr<ZQI_VGradient>> {
public:
    // Holds a new linear gradient when that class is registered, else nothing.
    ZQI_CustomGradient();
    // Shares the gradient, with an undo control of its own.
    ZQI_CustomGradient(const ZQI_CustomGradient& other) = default;
    ZQI_CustomGradient& operator=(const ZQI_CustomGradient& other) = default;
};

#pragma once
// The centred law that flies particles through a tube: each circles the centre while it goes
// deeper with its life, pulled towards the centre and shrunk with depth. It is the one law
// that gives particles a depth, so its node sorts them, and its particles skip the node's
// kinematic step.
#include "particles/engine/laws/motion_law.h"
#include "particles/engine/transforms/transform.h"

class ZQI_PtclSysMLCentred_Tunel : public ZQI_PtclSysMLaw_Centred {
public:
    enum DepthDirection : int32_t { kInto = 0, kOutOf = 1 };

    ZQI_PtclSysMLCentred_Tunel();
    bool Accept(MotionLawVisitor& visitor) override { return visitor.Visit(*this); }
    bool Save(DS_IOF_Archive& ar) override;
    bool Read(DS_IOF_Archive& ar, uint32_t version);
    void InitParticle(Particle& particle, ZQI_VGeom2D* shape) override;
    bool NeedsDepthSort() const override { return true; }

    // Without a centre object the centre is the offset alone.
    D3DXVECTOR3 Centre() const;

    UINTSclaleTo<float> depth;  // R, reached at the end of life
    UINTSclaleTo<float> focal;  // F = value x 0.1 + 1
    MediaParamT<int32_t> rotationMode{0};  // 0 one way, 1 the other, else each particle's
    MediaParamT<int32_t> depthDirection{kInto};

    class Transform : public ZQI_PtclTransform {
    public:
        Transform(const ZQI_PtclSysMLCentred_Tunel* l, int32_t s) : law(l), sign(s) {}
        bool Apply(float dt, Particle& particle) override;

        const ZQI_PtclSysMLCentred_Tunel* law;
        int32_t sign;
    };
};

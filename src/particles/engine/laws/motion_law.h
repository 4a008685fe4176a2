#pragma once
// A motion law decides where a newborn starts and how it starts to move: it places the
// particle on its owner's shape, may detach it from its parent, gives it a first velocity or
// attaches a transform that moves it afterwards. Laws that need a shape leave a particle
// given none where it is, with the velocity it has.
#include <cstdint>

#include "framework/archive/item.h"
#include "framework/params/jitter_graph_block.h"
#include "framework/params/media_param_t.h"
#include "framework/paramblocks/geometric_params.h"
#include "particles/engine/geometry/motion_param_blocks.h"
#include "particles/engine/laws/motion_law_visitor.h"
#include "particles/engine/particle/particle.h"

class DS_IOF_Archive;
class ZQI_VGeom2D;

class ZQI_PtclSys_MotionLaw : public ZQI_IOF_Item {
public:
    bool Save(DS_IOF_Archive& ar) override;
    // The base keeps no centre; a centred law keeps the pointer (not owned).
    virtual bool SetCentreObject(ZQI_VGeom2D*) { return true; }
    virtual ZQI_VGeom2D* GetCentreObject() const { return nullptr; }
    virtual void InitParticle(Particle& particle, ZQI_VGeom2D* shape);
    virtual bool Accept(MotionLawVisitor& visitor) { return visitor.Visit(*this); }
    virtual bool NeedsDepthSort() const { return false; }

    // "ZQI_PtclSys_MotionLaw": from version 2 the detach switch.
    bool Read(DS_IOF_Archive& ar, uint32_t version);

    MediaParamT<int32_t> detach{0};

protected:
    // A random point of the shape into the position and vector 7 (dead when the shape has
    // none), then the detaching. Without a shape only the detaching.
    void Place(Particle& particle, ZQI_VGeom2D* shape) const;
    void WriteBaseLevel(DS_IOF_Archive& ar) const;
    bool ReadBaseLevel(DS_IOF_Archive& ar);
};

class ZQI_PtclSysMLaw_Kinematic : public ZQI_PtclSys_MotionLaw {
public:
    ZQI_PtclSysMLaw_Kinematic();
    bool Accept(MotionLawVisitor& visitor) override { return visitor.Visit(*this); }
    bool Save(DS_IOF_Archive& ar) override;
    bool Read(DS_IOF_Archive& ar, uint32_t version);

    // V x (J + (1 - J) x r) x G(0) with a fresh r.
    float JitteredSpeed() const;

    JitterGraphBlock speed;

protected:
    void WriteKinematicLevel(DS_IOF_Archive& ar) const;
    bool ReadKinematicLevel(DS_IOF_Archive& ar);
};

class ZQI_PtclSysMLaw_Vector : public ZQI_PtclSysMLaw_Kinematic {
public:
    bool Accept(MotionLawVisitor& visitor) override { return visitor.Visit(*this); }
    bool Save(DS_IOF_Archive& ar) override;
    // The spread is stored from version 2.
    bool Read(DS_IOF_Archive& ar, uint32_t version);
    void InitParticle(Particle& particle, ZQI_VGeom2D* shape) override;

    ZQI_Angle direction;
    ZQI_Angle spread;

protected:
    void WriteVectorLevel(DS_IOF_Archive& ar) const;
    // (1, 0, 0) turned by -(direction + spread x (r - 0.5)).
    D3DXVECTOR3 Turned(const D3DXVECTOR3& d) const;
};

class ZQI_PtclSysMLaw_Normal : public ZQI_PtclSysMLaw_Vector {
public:
    bool Accept(MotionLawVisitor& visitor) override { return visitor.Visit(*this); }
    bool Save(DS_IOF_Archive& ar) override;
    bool Read(DS_IOF_Archive& ar, uint32_t version);
    // Along the shape's normal at a random (u, v); no detaching.
    void InitParticle(Particle& particle, ZQI_VGeom2D* shape) override;
};

class ZQI_PtclSysMLaw_VelocityField : public ZQI_PtclSysMLaw_Kinematic {
public:
    bool Accept(MotionLawVisitor& visitor) override { return visitor.Visit(*this); }
    bool Save(DS_IOF_Archive& ar) override;
    // Version 1 has no field block.
    bool Read(DS_IOF_Archive& ar, uint32_t version);
    void InitParticle(Particle& particle, ZQI_VGeom2D* shape) override;

    VelocityFieldParams field;
};

class ZQI_PtclSysMLaw_Loop : public ZQI_PtclSys_MotionLaw {
public:
    enum LoopMode : int32_t { kDetachOnly = 1, kLoop = 2 };

    bool Accept(MotionLawVisitor& visitor) override { return visitor.Visit(*this); }
    bool Save(DS_IOF_Archive& ar) override;
    // Version 1 has no loop mode.
    bool Read(DS_IOF_Archive& ar, uint32_t version);
    void InitParticle(Particle& particle, ZQI_VGeom2D* shape) override;

    LoopMotionParams loop;
    MediaParamT<int32_t> loopMode{kLoop};
};

class ZQI_PtclSysMLaw_Centred : public ZQI_PtclSys_MotionLaw {
public:
    ZQI_PtclSysMLaw_Centred();
    bool Accept(MotionLawVisitor& visitor) override { return visitor.Visit(*this); }
    bool Save(DS_IOF_Archive& ar) override;
    bool Read(DS_IOF_Archive& ar, uint32_t version);
    bool SetCentreObject(ZQI_VGeom2D* shape) override;
    ZQI_VGeom2D* GetCentreObject() const override { return centreObject; }

    JitterGraphBlock speed;
    MediaParamT<D3DXVECTOR3> centreOffset{D3DXVECTOR3(0.0f, 0.0f, 0.0f)};
    ZQI_VGeom2D* centreObject = nullptr;

protected:
    void WriteCentredLevel(DS_IOF_Archive& ar) const;
    // Older radial laws stored the level without the centre offset.
    bool ReadCentredLevel(DS_IOF_Archive& ar, bool withOffset = true);
};

class ZQI_PtclSysMLaw_Radial : public ZQI_PtclSysMLaw_Centred {
public:
    enum DirectionMode : int32_t { kOutwards = 0, kInwards = 1, kRandom = 2 };

    bool Accept(MotionLawVisitor& visitor) override { return visitor.Visit(*this); }
    bool Save(DS_IOF_Archive& ar) override;
    // Version 1 has no direction mode; versions 1 and 2 no centre offset.
    bool Read(DS_IOF_Archive& ar, uint32_t version);
    void InitParticle(Particle& particle, ZQI_VGeom2D* shape) override;

    MediaParamT<int32_t> directionMode{kOutwards};
};

class ZQI_PtclSysMLaw_Spiral : public ZQI_PtclSysMLaw_Centred {
public:
    bool Accept(MotionLawVisitor& visitor) override { return visitor.Visit(*this); }
    bool Save(DS_IOF_Archive& ar) override;
    // Version 1 has no centred level: the base level follows the fields.
    bool Read(DS_IOF_Archive& ar, uint32_t version);
    void InitParticle(Particle& particle, ZQI_VGeom2D* shape) override;

    SpiralLawFields fields;
};

// The writers of the two law blocks the particle core reads only.
void WriteVelocityFieldParams(DS_IOF_Archive& ar, const VelocityFieldParams& block);
void WriteSpiralLawFields(DS_IOF_Archive& ar, const SpiralLawFields& block);

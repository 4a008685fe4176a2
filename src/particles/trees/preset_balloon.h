#pragma once
// A leaf drawn by one technique that lays two light maps over its picture: the first three
// frame sets of its source are the picture and the two maps, each map at its own opacity.
// It draws without a glow and without a layer switch.
#include <cstdint>

#include "particles/trees/preset_leaf.h"

class ZQI_PartyBalloon : public ZQI_PSTree_Leaf {
public:
    ZQI_PartyBalloon();

    // "ZQI_PartyBalloon" version 1, then the leaf level.
    bool Save(DS_IOF_Archive& ar) override;
    bool Read(DS_IOF_Archive& ar, std::uint32_t version);

    // Its draw reads nothing below it, whatever glow mode the leaf level stores.
    int NeedsBackground() override { return 0; }
    // The picture and the maps present (a missing map stays unbound); nothing without the
    // picture.
    void Draw(ZQI_PtclSys_Mesh& mesh, int& drawIndex, ID3DXEffect* effect, DS_ABRender& compositor,
              int& layersLeft) override;

    UINTSclaleTo<float> firstMapOpacity;   // x 0.01
    UINTSclaleTo<float> secondMapOpacity;  // x 0.01
};

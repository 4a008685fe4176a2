#pragma once
// A leaf that draws curves instead of quads: a curve population gives every parent particle a
// curve (a head particle that places it and points that shape it), and each curve is drawn as
// a bevelled ribbon whose width and alpha follow profiles over its start, middle and end,
// textured across its width and along its length. A masked inner glow can light the ribbons
// from their edges inwards.
#include <cstdint>
#include <map>

#include "particles/engine/populations/curve_populations.h"
#include "particles/trees/curve_ribbon.h"
#include "particles/trees/preset_leaf.h"
#include "player/render/inner_glow_effect.h"

// A selected kind and the object kept for each kind selected so far.
template <class Key, class T>
class ZQI_T_CustomSelector {
public:
    // The object of the selected kind, or an empty holder.
    DS_SafePtr<T> Current() const
    {
        auto found = objects.find(selected.value);
        return found == objects.end() ? DS_SafePtr<T>() : found->second;
    }
    // Keeps the object under its kind and selects that kind.
    void Select(Key kind, DS_SafePtr<T> object)
    {
        objects[kind] = std::move(object);
        selected.value = kind;
    }

    MediaParamT<Key> selected{Key{}};
    std::map<Key, DS_SafePtr<T>> objects;
};

class ZQI_PSTree_Curve : public ZQI_PSTree_Leaf {
public:
    ZQI_PSTree_Curve();

    // "ZQI_PSTree_Curve" version 4, then the leaf level.
    bool Save(DS_IOF_Archive& ar) override;
    // Every version from 1; a population of another family fails the load.
    bool Read(DS_IOF_Archive& ar, std::uint32_t version);

    // A new curve for every parent, with its colour over age and an atlas cell.
    void AddParents(const ParticleList& parents) override;
    // The curves move; one item.
    int Update(float step, const ParticleList& parents) override;
    // Every curve gets new line transforms and a new shape, in place.
    void KillAll() override;
    void ClearAll() override;
    void UpdateAtlas() override;
    void LoadResources() override;
    void BuildVertices(ZQI_PtclSys_Mesh& mesh, int& drawIndex) override;
    // The leaf's draw, then the inner glow.
    void Draw(ZQI_PtclSys_Mesh& mesh, int& drawIndex, ID3DXEffect* effect, DS_ABRender& compositor,
              int& layersLeft) override;

    // The curve population, or null when the selected one draws no curves.
    ZQI_PtclSysPhys_Curves* Curves() const;
    CurveRibbonSetup RibbonSetup() const;

    MediaParamT<unsigned int> middleLength{0u};
    MediaParamT<unsigned int> endLength{0u};
    MediaParamT<unsigned int> startLength{0u};
    // Middle, end, start.
    ZQI_CustomGraph widthProfile[3];
    ZQI_CustomGraph alphaProfile[3];
    MediaParamT<unsigned int> width{40u};
    MediaParamT<int> normaliseLength{1};
    // Non-zero switches the inner glow on and reduces its blur's work size.
    MediaParamT<unsigned int> innerGlowPercent{0u};
    ColorTranslucency innerGlowColour;
    ZQI_T_CustomSelector<int, ZQI_PtclSys_Physics> populations;
    DS_HLSLEffectFile innerGlowLink{u"vantorix.dll", 202};
    DS_SafePtr<ZQI_PtclSys_Physics> population;
    DocumentSurface<ZQI_InnerGlowEffect> innerGlow;

private:
    void GiveAtlasCell(Particle& p) const;
    void DrawInnerGlow(PtclDrawItem& item, ID3DXEffect* effect, DS_2D_Light& light);
};

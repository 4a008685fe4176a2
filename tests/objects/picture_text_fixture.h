#pragma once
// Picture texts on the headless 64 x 48 compositor with a current document: the text and
// under-pictures put under image links, a time line held in a state with a cycle, and the
// objects built as a slide build makes them.
#include <memory>
#include <vector>

#include "objects/picture_text.h"
#include "particles/classic/particle_system_mech.h"
#include "text_2d_fixture.h"

namespace picturetest {

inline const DS_ImageFileLink kTextPicture{u"text.png", 11};
inline const DS_ImageFileLink kUnderPicture{u"under.png", 12};
inline const DS_HLSLEffectFile kPictureTextEffect{u"vantorix.dll", 198};

// A time line held in one state and level with a fixed cycle.
class HeldTimeLine : public ZQI_Timing {
public:
    float GetCycleLength() const override { return cycle; }
    float cycle = 0.0f;
};

class PictureTextTest : public text2dtest::Text2DTest {
protected:
    // A text in the quad (8, 8) .. (40, 24) over the given pictures, white and opaque, on a
    // held time line.
    template <class T>
    static void Place(T& text, std::vector<DS_ImageFileLink> pictures)
    {
        text.quad.SetFromCentre(32.0f, 16.0f, D3DXVECTOR3(24.0f, 16.0f, 0.0f));
        DS_NamedFileLinkData list;
        list.links = std::move(pictures);
        text.params.textures.Set(list, nullptr);
        text.params.colour.colours.Assign({0xFFFFFFu});
        text.timing.Set(ZQI_SmartTiming::kManual, nullptr);
        text.timing.SetTimeLine(std::make_unique<HeldTimeLine>());
    }

    // The runtime object, its clone's time line in the given state and level.
    template <class T>
    DS_SafePtr<DS_ABObj> Build(T& text, int state = ZQI_Timing::kOn, float level = 1.0f, float cycle = 0.0f)
    {
        DS_SafePtr<DS_ABObj> object(text.CreateRenderObject().release());
        HeldTimeLine& line = Line(object);
        line.state = state;
        line.level = level;
        line.cycle = cycle;
        return object;
    }

    static HeldTimeLine& Line(const DS_SafePtr<DS_ABObj>& object)
    {
        return static_cast<HeldTimeLine&>(*object->Description()->timing.Current());
    }

    template <class T>
    static T& Played(const DS_SafePtr<DS_ABObj>& object)
    {
        return static_cast<T&>(static_cast<ZQI_ParticleSystemMech&>(*object).System());
    }

    // Quad 0's four vertices.
    static std::vector<DX_V::PCT> Vertices(const DS_SafePtr<DS_ABObj>& object)
    {
        ClassicBatch* b = static_cast<ZQI_ParticleSystemMech&>(*object).Batch(0);
        std::vector<DX_V::PCT> out;
        if (!b) return out;
        const DX_V::PCT* v = b->vertices.Lock<DX_V::PCT>(4);
        if (v) out.assign(v, v + 4);
        b->vertices.Unlock();
        return out;
    }
};

}  // namespace picturetest

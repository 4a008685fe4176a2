#pragma once
// The description level under the sprite, effect-particle, generator and 3D descriptions: a
// view rectangle kept as fractions of the document canvas (the truth) and as canvas pixels
// (what an editor edits; each pixel edge writes its fraction back), and the view clock with
// its rate slider.
#include "framework/paramblocks/geometric_params.h"
#include "framework/params/media_controls.h"
#include "platform/d3dx9/math/d3dx9_math.h"
#include "player/objects/object_description.h"
#include "player/render/quad_geometry.h"

class DS_ViewObjCtrl : public DS_ABObj_Constructor {
public:
    // The view edges in canvas pixels, fractions x canvas size.
    struct PixelEdges {
        float left, right, top, bottom;
    };

    DS_ViewObjCtrl();
    // Copies the levels; the copy's pixel edges follow its own fractions.
    DS_ViewObjCtrl(const DS_ViewObjCtrl& other);
    DS_ViewObjCtrl& operator=(const DS_ViewObjCtrl&) = delete;
    ~DS_ViewObjCtrl() override = default;

    bool Save(DS_IOF_Archive& ar) override { return Write(ar); }
    void Restart() override { ResetViewClock(); }
    // The view rectangle in strip order: (L, B), (L, T), (R, B), (R, T).
    virtual void GetViewQuad(QuadGeometry& quad);
    virtual bool HitTest(float x, float y)
    {
        (void)x;
        (void)y;
        return false;
    }

    PixelEdges ViewEdges() const;
    // x drawn first: L + r (R - L), then T + r' (B - T); z 0.
    D3DXVECTOR3 RandomPointInView() const;
    // Each pixel edge takes its fraction x canvas size, announced when it changed.
    void PushPixelRect();
    void ResetViewClock();
    // The step is the absolute time passed (at most 0.2 s) x view speed x 0.02, so a backward
    // jump counts as forward time. The step also takes the view edges for the frame.
    void StepViewClock(float t);
    float ViewSpeedFactor() const { return static_cast<float>(viewSpeed.value) * 0.02f; }

    // The "DS_ViewObjCtrl" level (version 2), then the base levels.
    bool Write(DS_IOF_Archive& ar);
    // The level's class name and version, its fields (the view speed only from version 2),
    // then the base levels.
    bool Read(DS_IOF_Archive& ar);

    MediaRectangle viewRect;
    MediaParamT<std::uint32_t> viewSpeed{50u};
    // Stored and copied only.
    bool flag = false;
    float viewLeft = 0.0f;
    float viewRight = 1.0f;
    float viewTop = 0.0f;
    float viewBottom = 1.0f;
    float viewStep = 0.0f;
    float viewTime = 0.0f;
    float viewLast = 0.0f;
    // The view edges as the last step saw the canvas: what per-sprite rules of that frame read,
    // rather than looking the canvas up for every sprite.
    PixelEdges stepEdges{0.0f, 0.0f, 0.0f, 0.0f};

private:
    // PushPixelRect, then the four edge listeners.
    void LinkViewRectangle();
    void OnLeftChanged(int value);
    void OnRightChanged(int value);
    void OnTopChanged(int value);
    void OnBottomChanged(int value);

    MediaControlSet callbacks_;
};

#pragma once
// The edge rule a flow sprite meets at one edge of its owner's view rectangle: wrap to the
// opposite edge (fading out and in, with a random delay), reflect, or reverse and pause.
#include <cstdint>

#include "framework/archive/item.h"
#include "framework/params/media_param_t.h"

class DS_ViewObjCtrl;
struct SpriteParticle;

// True when the sprite lies wholly beyond (or reaches over) one edge of the owner's view, as
// the owner's last view-clock step placed it on the canvas.
using SpriteEdgeTest = bool (*)(const SpriteParticle& sprite, const DS_ViewObjCtrl& owner);

bool SpriteBeyondTop(const SpriteParticle& s, const DS_ViewObjCtrl& owner);
bool SpriteBeyondBottom(const SpriteParticle& s, const DS_ViewObjCtrl& owner);
bool SpriteBeyondLeft(const SpriteParticle& s, const DS_ViewObjCtrl& owner);
bool SpriteBeyondRight(const SpriteParticle& s, const DS_ViewObjCtrl& owner);
bool SpriteCrossesTop(const SpriteParticle& s, const DS_ViewObjCtrl& owner);
bool SpriteCrossesBottom(const SpriteParticle& s, const DS_ViewObjCtrl& owner);
bool SpriteCrossesLeft(const SpriteParticle& s, const DS_ViewObjCtrl& owner);
bool SpriteCrossesRight(const SpriteParticle& s, const DS_ViewObjCtrl& owner);

class DS_BoundControl : public DS_IOF_Item {
public:
    static constexpr int kTop = 0;
    static constexpr int kBottom = 1;
    static constexpr int kLeft = 2;
    static constexpr int kRight = 3;

    static constexpr int kWrap = 0;
    static constexpr int kReflect = 1;
    static constexpr int kPause = 2;

    DS_BoundControl() = default;
    explicit DS_BoundControl(int edge) { SetEdge(edge); }
    DS_BoundControl(const DS_BoundControl&) = delete;
    DS_BoundControl& operator=(const DS_BoundControl&) = delete;

    // "DS_BoundControl", 1, mode, fade-out, fade-in, delay min, delay max.
    bool Save(DS_IOF_Archive& ar) override;
    // Name and version (neither checked), then the five values.
    void Read(DS_IOF_Archive& ar);
    // Edge, mode, times and delays; the tests follow the edge.
    void CopyFrom(const DS_BoundControl& other);
    // The edge and its two tests.
    void SetEdge(int edge);

    // The rule at this edge: true when it handled the sprite this frame (the owner then
    // applies no further edge).
    bool Apply(SpriteParticle& s, const DS_ViewObjCtrl& owner);
    // The rule in progress at this edge.
    bool Continue(SpriteParticle& s, const DS_ViewObjCtrl& owner);
    // Reverse and pause: starts the wait when the sprite has left.
    bool StartPause(SpriteParticle& s, const DS_ViewObjCtrl& owner);

    int edge = -1;
    SpriteEdgeTest outsideTest = nullptr;
    SpriteEdgeTest crossingTest = nullptr;
    MediaParamT<std::int32_t> mode{0};
    // Milliseconds.
    MediaParamT<std::uint32_t> fadeOutTime{0u};
    MediaParamT<std::uint32_t> fadeInTime{0u};
    MediaParamT<std::uint32_t> delayMin{0u};
    MediaParamT<std::uint32_t> delayMax{0u};

private:
    bool Outside(const SpriteParticle& s, const DS_ViewObjCtrl& owner) const
    {
        return outsideTest && outsideTest(s, owner);
    }
    bool Crossing(const SpriteParticle& s, const DS_ViewObjCtrl& owner) const
    {
        return crossingTest && crossingTest(s, owner);
    }
    bool Vertical() const { return edge == kTop || edge == kBottom; }
    // View time plus a random delay between the two delays, in seconds.
    float DueTime(const DS_ViewObjCtrl& owner) const;
    // Negates the direction multiplier across this edge.
    void Reverse(SpriteParticle& s) const;
    bool ContinueWrap(SpriteParticle& s, const DS_ViewObjCtrl& owner);
};

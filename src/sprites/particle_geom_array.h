#pragma once
// A sprite array: one quad per sprite of its control, the sprites themselves (kept at the
// control's count, bounded), the step that moves them and the vertex build.
#include <cstdint>
#include <vector>

#include "framework/params/media_controls.h"
#include "player/render/simple_mesh.h"
#include "player/render/texture_frame_set.h"
#include "player/render/vertex_formats.h"
#include "sprites/sprite_particle.h"

class DS_BaseSpriteProp;

class ParticleGeomArray : public DS_IndexedMesh<DX_V::PCT> {
public:
    ParticleGeomArray() = default;
    ParticleGeomArray(const ParticleGeomArray&) = delete;
    ParticleGeomArray& operator=(const ParticleGeomArray&) = delete;

    // Follows the control's count from now on, starting with its current value.
    void Bind(DS_BaseSpriteProp* control);
    // New quads for n sprites (n bounded; 0 keeps the old ones); sprites appended at the back
    // while the live-particle budget allows, or dropped from the back.
    void OnCountChanged(std::uint32_t n);
    // The control's view clock, then its sprite clock, then every sprite front to back.
    void Step(float t);
    // The quads of the sprites; nothing (false) when the buffer does not match the count or
    // cannot be locked.
    bool BuildVertices(DS_BaseSpriteProp& control);
    // The control's draw count, never more than the sprites there are.
    std::uint32_t DrawCount() const;

    DS_BaseSpriteProp* control = nullptr;
    std::vector<SpriteParticle> sprites;
    MediaControlSet listeners;
    // View time of the last strip-frame switch, and the strip frame all sprites show.
    float stripTime = 0.0f;
    std::uint32_t stripFrame = 0;
    // New buffers hold nothing yet: the next update builds them even when vertices are held.
    bool buffersFresh = false;
};

// A sprite array with the frames of its picture, the frame it shows and a second texture.
template <class Array>
class AnimatedTexture : public Array {
public:
    TextureFrameSet frameSet;
    std::uint32_t currentFrame = 0;
    // Sprite time of the last frame switch.
    float lastSwitch = 0.0f;
    ComPtr<IDirect3DTexture9> secondTexture;
};

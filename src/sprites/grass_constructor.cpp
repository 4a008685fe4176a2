/*
 * Grass blades. Each sprite is rooted at a random x on the view's bottom edge and gets a random
 * phase and facing. Every update leans the blade by a sine of view time, that phase and its
 * position across the canvas, then shifts its centre so the root stays fixed. The amplitude is
 * saved ahead of the sprite level.
 */
#include "sprites/grass_constructor.h"

#include <cmath>

#include "framework/archive/archive.h"
#include "framework/helpers/math_helpers.h"
#include "platform/win32/crt_rand.h"
#include "player/resources/doc_canvas.h"
#include "sprites/sprite_geometry.h"
#include "sprites/sprite_particle.h"

DS_GrassConstructor::DS_GrassConstructor()
{
    timing.flags |= 1;
    category = 6;
    timing.mode.Assign(2);
}

void DS_GrassConstructor::InitSprite(SpriteParticle& s)
{
    const PixelEdges e = ViewEdges();
    s.position.x = e.left + RandomUnit() * (e.right - e.left);
    // jitter keeps the root x, and UpdateSprite measures the shifted centre from it.
    s.jitter = s.position.x;
    s.position.y = e.bottom - s.halfHeight;
    s.kindWords[1] = RandomUnit() * kSpritePi / 2.0f;
    s.axisX = {crt::rand() & 1 ? -1.0f : 1.0f, 0.0f, 0.0f};
}

void DS_GrassConstructor::UpdateSprite(SpriteParticle& s)
{
    // The wave travels one turn across the canvas; an empty canvas has no wave across it.
    const float width = static_cast<float>(GetCurrentDocCanvas().width);
    const float across = width > 0.0f ? 2.0f * kSpritePi * s.position.x / width : 0.0f;
    const float lean = LeanOfSway(std::sin(viewTime + s.kindWords[1] + across), amplitude);
    s.axisY = {lean, 1.0f, 0.0f};
    // Example: a halfHeight of 40 with a lean of 0.05 puts the centre 2 pixels left of the root.
    s.position.x = s.jitter - s.halfHeight * lean;
}

bool DS_GrassConstructor::Save(DS_IOF_Archive& ar)
{
    ar.WriteClassHeader(u"DS_GrassConstructor", 1);
    ar.WriteFloat(amplitude);
    return WriteSpriteLevel(ar);
}

bool DS_GrassConstructor::Read(DS_IOF_Archive& ar, std::uint32_t)
{
    amplitude = ar.ReadFloat();
    return DS_BaseSpriteProp::Read(ar, ar.ReadClassHeader());
}

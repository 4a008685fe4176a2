/*
 * Registers the readers of every scene subsystem by calling each one's registration in a fixed
 * order: particle engine, classic and tree particles, backgrounds, sprites, generators, then scene
 * objects.
 */
#include "scene/scene_readers.h"

#include "background/background_readers.h"
#include "objects/object_readers.h"
#include "particles/classic/classic_readers.h"
#include "particles/engine/engine_readers.h"
#include "particles/trees/tree_readers.h"
#include "sprites/generator_readers.h"
#include "sprites/sprite_readers.h"

void RegisterSceneReaders()
{
    RegisterParticleEngineReaders();
    RegisterClassicParticleReaders();
    RegisterTreeParticleReaders();
    RegisterBackgroundReaders();
    RegisterSpriteReaders();
    RegisterGeneratorReaders();
    RegisterSceneObjectReaders();
}

#pragma once
// The registration table of the sprite objects and their controls.
void RegisterSpriteReaders();

#pragma once
// Registers the builder tree's descriptions and nodes under their stored names.
void RegisterTreeParticleReaders();

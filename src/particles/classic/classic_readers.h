#pragma once
// The registration table of the classic particle systems.
void RegisterClassicParticleReaders();

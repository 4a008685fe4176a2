#pragma once
// The registration table of the particle engine's stored classes: node effects, motion laws
// and populations, each under the class name it stores. It runs the player's table first.
void RegisterParticleEngineReaders();

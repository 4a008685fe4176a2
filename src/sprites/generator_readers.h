#pragma once
// The registration table of the particle generators.
void RegisterGeneratorReaders();

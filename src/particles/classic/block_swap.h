#pragma once
// Old line records stored the ribbon's look where the heads' block now is and the other way
// round: after reading one, the two blocks change places.
class ClassicParticleParams;

// Every stored setting and the preset name of a goes to b and of b to a.
void SwapStoredBlocks(ClassicParticleParams& a, ClassicParticleParams& b);

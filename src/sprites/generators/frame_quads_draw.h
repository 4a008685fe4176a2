#pragma once
// The plain textured draw of generators whose quads show their first picture as it is.
class DS_ABRender;
class DS_ParticlesObj;
class DS_TexParticleGenerator;

// Batch 0 with the first picture's current frame, through the generator's effect with its
// current technique or, without an effect, alpha blended; nothing without that frame.
void DrawGeneratorFrameQuads(DS_TexParticleGenerator& generator, DS_ABRender& renderer, DS_ParticlesObj& object);

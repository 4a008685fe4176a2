#pragma once
// Noise sources shared by background effects, particle effects and velocity fields.
// All computed in double precision; only the permutation table of ImprovedPerlinNoise is random.
#include <cstdint>
#include <vector>

// Lattice value of the value-noise functions, in (-1, 1]; integer arithmetic wraps mod 2^32.
double LatticeValue(std::int32_t k);

// Sum of `octaves` cosine-interpolated value-noise terms; octave i has frequency 2^i and
// amplitude persistence^i. 0 when octaves <= 0.
double OctaveNoise1D(int octaves, double x, double wavelength, double persistence);

// Value noise over the plane, each lattice value smoothed with its eight neighbours and
// blended with the smoothstep weights.
double SmoothNoise2D(double x, double y);

// Improved gradient noise over a 512-entry table: a permutation of 0..255, repeated once.
class ImprovedPerlinNoise {
public:
    // A fresh permutation shuffled with a nondeterministic seed.
    ImprovedPerlinNoise();
    // The same shuffle from a given seed, so that a table can be reproduced.
    explicit ImprovedPerlinNoise(std::uint32_t seed);

    double Noise3D(double x, double y, double z) const;

    const std::vector<int>& Table() const { return p_; }

private:
    void Build(std::uint32_t seed);

    std::vector<int> p_;
};

#pragma once
// The falling leaf the demo scatters, made at build time and stored in the show itself: a
// gently curved leaf mesh of 40 faces as a text .x file, centred on its bounding sphere with
// texture coordinates over its picture, and the picture: an autumn leaf with veins on a
// transparent surround.
#include <cstdint>
#include <string>
#include <vector>

std::string LeafMeshX();
// PNG bytes, 64 x 128.
std::vector<std::uint8_t> LeafPicturePng();

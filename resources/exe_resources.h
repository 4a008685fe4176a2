#pragma once
// The executable's own resource module, embedded at build time from resources/exe/.
#include <cstddef>

const unsigned char* MorvelinExeResourceData();
std::size_t MorvelinExeResourceSize();

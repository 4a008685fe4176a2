#pragma once
// Writing a whole project the way the player reads it back: the current signature, the word
// that follows it, the slide show, then the document resources. A slide writes the runtime
// objects it was built into, so a show is built before it is written.
#include <cstdint>
#include <vector>

class DS_DocResManager;
class DS_SlideShow_Light;

// The resources are saved after the show: saving the slides fills their save tables.
std::vector<std::uint8_t> SaveProjectBytes(DS_SlideShow_Light& show, DS_DocResManager& resources);

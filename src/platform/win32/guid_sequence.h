#pragma once
// A build tool that must write the same bytes from the same sources (the show embedded in the
// player) draws its GUIDs from a fixed sequence instead of the OS random source. The player
// itself never does: its GUIDs stay random.
#include <cstdint>

// Until EndFixedGuidSequence, CoCreateGuid gives, in call order, the version 4 GUIDs of the
// sequence that seed starts; the same seed gives the same GUIDs.
void BeginFixedGuidSequence(std::uint64_t seed);
// CoCreateGuid draws from the OS random source again.
void EndFixedGuidSequence();

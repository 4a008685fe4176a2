#pragma once
// Rehearsal of draws: a software renderer builds a program's code, and a variant of it for
// every new combination of blend, depth, target and texture states, inside the first draw that
// needs it, which stalls the frame a new slide first shows. The device records the states of
// such draws by scope (the caller's slide index); a later run hands that record back and, in
// the spare time before a slide, draws each recorded state once with no pixel covered, so the
// slide's first frame finds everything built. Rehearsal changes no pixel and leaves the
// device's state as it found it.
#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "platform/d3d9/d3d9.h"

namespace d3d9gl {

// The draws that follow are recorded under scope.
void SetDrawScope(IDirect3DDevice9* device, std::uint32_t scope);

// Rehearses draws recorded under scope that neither were rehearsed nor happened in this run,
// until seconds have passed (at least one is done); true when none is left.
bool RehearseDraws(IDirect3DDevice9* device, std::uint32_t scope, double seconds);

// Rehearses the scopes of a sequence (a show's slides, count of them) that come next: the one
// playing (index; -1 before the first, which is then the one to come), then the one after it,
// the last followed by the first. Until seconds have passed.
void RehearseComingDraws(IDirect3DDevice9* device, int index, int count, double seconds);

// The device's record in its stored form; empty when this run added nothing to what was loaded.
std::vector<std::uint8_t> ChangedDrawStates(IDirect3DDevice9* device);
// Takes a stored record for rehearsal; false (nothing taken) when it is not one.
bool LoadDrawStates(IDirect3DDevice9* device, std::span<const std::uint8_t> bytes);

// The record of the show named key in the user's cache folder: read into the device, and
// written back when the run added to it. Both do nothing without a cache folder; a file that
// cannot be read or is not a record is ignored, a failed write is left as it is.
void LoadDrawStateCache(IDirect3DDevice9* device, const std::string& key);
void SaveDrawStateCache(IDirect3DDevice9* device, const std::string& key);

} // namespace d3d9gl

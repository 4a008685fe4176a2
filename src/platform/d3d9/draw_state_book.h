#pragma once
// The device's record of draw states by scope: the draws of this run that made the renderer
// build something, added as they happen, beside those a record of an earlier run brings, which
// are handed out once each for rehearsal.
#include <cstddef>
#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "platform/d3d9/draw_state_record.h"

namespace d3d9gl {

class DrawStateBook {
public:
    // The most draws kept under one scope: enough for any slide's new states, few enough that
    // a record cannot make rehearsal the work of more than a moment.
    static constexpr std::size_t kMaxDrawsPerScope = 256;

    // Takes record's draws as not yet rehearsed, in place of everything kept.
    void Load(DrawStateRecord record);
    // Everything kept, for a later run.
    const DrawStateRecord& Record() const { return record_; }
    // Whether draws were added since Load.
    bool Changed() const { return changed_; }

    // Adds draw under scope (its program's recipe, for a draw of the effect framework), unless
    // the scope holds the same draw or is full. The renderer has built it in this run, so it is
    // not handed out for rehearsal.
    void Add(std::uint32_t scope, RecordedDraw draw, const ProgramRecipe* recipe);
    // The next draw of scope not yet handed out (null when none is left), marked handed out.
    const RecordedDraw* NextToRehearse(std::uint32_t scope);
    // Whether scope holds a draw not yet handed out.
    bool Pending(std::uint32_t scope) const;
    const ProgramRecipe& Recipe(std::uint32_t index) const { return record_.recipes[index]; }

private:
    DrawStateScope& ScopeOf(std::uint32_t scope);

    DrawStateRecord record_;
    // Per scope: how many of its draws, from the first, were handed out or met in this run.
    std::map<std::uint32_t, std::vector<bool>> done_;
    std::map<std::string, std::uint32_t, std::less<>> recipeIndex_;
    bool changed_ = false;
};

} // namespace d3d9gl

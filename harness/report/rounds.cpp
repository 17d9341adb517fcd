// The rounds of a repeated run and their summary.
#include "harness/report/rounds.hpp"

#include <algorithm>

namespace zarn::harness {

// Answers everything from one list of failed names per round, where an empty list means a round
// without failures, so each ended round must be added, even a clean one.
bool Rounds::any_failed() const {
  return std::any_of(failed_.begin(), failed_.end(),
                     [](const std::vector<std::string>& round) { return !round.empty(); });
}

bool Rounds::another_due(const Repeat& repeat) const {
  // The round limit is not looked at here: with no rounds yet one is due, after two clean rounds a
  // third is due, and once the last round has a failure none is.
  if (repeat.until_fail) return failed_.empty() || failed_.back().empty();
  return failed_.size() < repeat.rounds;
}

void Rounds::write_summary(std::ostream& out) const {
  const auto with_failures = static_cast<std::size_t>(std::count_if(
      failed_.begin(), failed_.end(), [](const std::vector<std::string>& round) { return !round.empty(); }));
  out << "rounds: " << failed_.size() << " ran, " << with_failures << " with failures\n";
  for (std::size_t round = 0; round < failed_.size(); ++round) {
    if (failed_[round].empty()) continue;
    out << "round " << round + 1 << " failed: ";
    const char* separator = "";
    for (const std::string& name : failed_[round]) {
      out << separator << name;
      separator = ", ";
    }
    out << '\n';
  }
}

}  // namespace zarn::harness

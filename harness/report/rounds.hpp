// What a repeated run (HARNESS_REPEAT) remembers of its rounds, and the
// summary it ends with:
//
//   rounds: 3 ran, 1 with failures
//   round 3 failed: fails_on_third_run, parses_words
//
// one "round N failed:" line per round with failures, its cases in finishing
// order.
#pragma once

#include <cstddef>
#include <ostream>
#include <string>
#include <vector>

#include "harness/options/options.hpp"

namespace zarn::harness {

class Rounds {
 public:
  // A round ended; `failed` names its failed cases.
  void add(std::vector<std::string> failed) { failed_.push_back(std::move(failed)); }
  std::size_t count() const { return failed_.size(); }
  bool any_failed() const;
  // Whether another round is due after those so far.
  bool another_due(const Repeat& repeat) const;
  void write_summary(std::ostream& out) const;

 private:
  std::vector<std::vector<std::string>> failed_;  // per round
};

}  // namespace zarn::harness

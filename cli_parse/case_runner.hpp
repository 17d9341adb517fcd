// Running a case: the steps every case of the suite takes on the result of
// parsing its argument vector, and the plain case functions that the registry
// holds.
//
// The `check_case` functions take the parse result rather than parsing
// themselves, so that a test can hand a case any result it builds and see the
// failure the case would raise. They return normally when the case passes and
// raise a `zarn::harness::Failure` (with the place of the row that failed) when it
// does not; the first failing step wins and later ones do not run.
#pragma once

#include <span>
#include <string>
#include <string_view>

#include "zarn/cli/cli.hpp"
#include "cli_parse/case_model.hpp"
#include "zarn/harness/failure.hpp"

namespace cli_parse {

// Parse error -> message form 1; no command -> form 2; another variant (or,
// for a live case, another live variant) -> form 3 with the whole command;
// then each check in order: a differing field -> form 4, a flag in the wrong
// state -> form 5 ("assertion failed: deferred" / "assertion failed: !deferred").
void check_case(const CommandCase& c, const zarn::cmdline::Result<zarn::cli::Cli>& parsed);

// Parse error -> form 1; no command -> form 2; the condition false -> form 5
// with the condition's source text.
void check_case(const ConditionCase& c, const zarn::cmdline::Result<zarn::cli::Cli>& parsed);

// Passes on any parse error; a successful parse fails with the case's message
// exactly, nothing added.
void check_case(const RejectionCase& c, const zarn::cmdline::Result<zarn::cli::Cli>& parsed);

// Why the checks of `c` cannot run as written (a check naming a field the
// expected variant lacks, an expected value of another shape than the field,
// a flag check on a field that is no flag), or "" when they can. Such a defect
// also fails the case when it runs.
std::string find_table_defect(const CommandCase& c);

// Parses a case's argument vector with the zarn grammar.
zarn::cmdline::Result<zarn::cli::Cli> parse_args(const Args& args);

// The case function the registry holds for the case constant `Case`.
template <const auto& Case>
void case_body() {
  check_case(Case, parse_args(Case.args));
}

}  // namespace cli_parse

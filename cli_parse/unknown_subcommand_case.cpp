// The case that a word naming no command is refused. Any parse failure will
// do; only acceptance fails the case.
#include "cli_parse/cases.hpp"

namespace cli_parse::cases {

constexpr RejectionCase reject_unknown_subcommand{
    .args = {"zarn", "foobar"},
    .if_accepted = fail_with("unknown subcommand 'foobar' should fail to parse"),
};

}  // namespace cli_parse::cases

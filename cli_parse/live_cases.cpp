// Cases for `zarn live <subcommand>`. Each expects a `Live` command holding one
// live variant; a mismatch shows the whole command found, nesting included.
#include "cli_parse/cases.hpp"

namespace cli_parse::cases {

using zarn::cli::LiveCommands;

// Without `--period` the field must be empty, which is a different result from a period of 0.
constexpr CommandCase parse_live_start{
    .args = {"zarn", "live", "start", "waffle"},
    .expect = expect<LiveCommands::Start>("expected Live Start, got "),
    .checks = {equals("id", "waffle"), equals("period", absent)},
};

// The field is an optional number, so the value has to be written `present(600)`. A bare 600 would
// become an `ExpectedNumber`, which does not fit an optional field and would be reported as a
// defect.
constexpr CommandCase parse_live_start_period{
    .args = {"zarn", "live", "start", "waffle", "--period", "600"},
    .expect = expect<LiveCommands::Start>("expected Live Start, got "),
    .checks = {equals("id", "waffle"), equals("period", present(600))},
};

// For `stop` the id is optional, hence `present`, whereas `start` takes it as a plain text field.
// Checking `all` as well shows that giving an id leaves the flag off.
constexpr CommandCase parse_live_stop{
    .args = {"zarn", "live", "stop", "myid"},
    .expect = expect<LiveCommands::Stop>("expected Live Stop, got "),
    .checks = {equals("id", present("myid")), is_clear("all")},
};

// The counterpart of the case above: `--all` must set the flag and must not be taken for an id.
constexpr CommandCase parse_live_stop_all{
    .args = {"zarn", "live", "stop", "--all"},
    .expect = expect<LiveCommands::Stop>("expected Live Stop, got "),
    .checks = {equals("id", absent), is_set("all")},
};

// With no checks, the case passes as soon as the parse yields the `List` variant.
constexpr CommandCase parse_live_list{
    .args = {"zarn", "live", "list"},
    .expect = expect<LiveCommands::List>("expected Live List, got "),
    .checks = {},
};

constexpr CommandCase parse_live_commune{
    .args = {"zarn", "live", "commune", "selfid"},
    .expect = expect<LiveCommands::Commune>("expected Live Commune, got "),
    .checks = {equals("self_id", present("selfid"))},
};

// A missing id must still parse, leaving the field empty instead of causing an error.
constexpr CommandCase parse_live_commune_no_id{
    .args = {"zarn", "live", "commune"},
    .expect = expect<LiveCommands::Commune>("expected Live Commune, got "),
    .checks = {equals("self_id", absent)},
};

// The first word after the subcommand goes to `self_id` and the other three to `message`, in
// order. This fills seven of the eight slots of `Args` and three of the four in `texts`; going
// past either limit stops the build.
constexpr CommandCase parse_live_amend_signoff{
    .args = {"zarn", "live", "amend-signoff", "brindle", "extra", "work", "done"},
    .expect = expect<LiveCommands::AmendSignoff>("expected Live AmendSignoff, got "),
    .checks = {equals("self_id", "brindle"), equals("message", texts("extra", "work", "done"))},
};

// A bare number fits a u32 or u64 field, but not an optional one.
constexpr CommandCase parse_live_pulse_wait{
    .args = {"zarn", "live", "pulse-wait", "120"},
    .expect = expect<LiveCommands::PulseWait>("expected Live PulseWait, got "),
    .checks = {equals("seconds", 120)},
};

constexpr CommandCase parse_live_list_psyches{
    .args = {"zarn", "live", "list-psyches"},
    .expect = expect<LiveCommands::ListPsyches>("expected Live ListPsyches, got "),
    .checks = {},
};

// The word "summary" is both the field's name and the first word given, so the expected list must
// start with it.
constexpr CommandCase parse_live_context_save{
    .args = {"zarn", "live", "context-save", "selfid", "summary", "text"},
    .expect = expect<LiveCommands::ContextSave>("expected Live ContextSave, got "),
    .checks = {equals("self_id", "selfid"), equals("summary", texts("summary", "text"))},
};

constexpr CommandCase parse_live_psyche_download{
    .args = {"zarn", "live", "psyche-download", "selfid"},
    .expect = expect<LiveCommands::PsycheDownload>("expected Live PsycheDownload, got "),
    .checks = {equals("self_id", present("selfid"))},
};

constexpr CommandCase parse_live_clear_psyche{
    .args = {"zarn", "live", "clear-psyche", "selfid"},
    .expect = expect<LiveCommands::ClearPsyche>("expected Live ClearPsyche, got "),
    .checks = {equals("self_id", present("selfid"))},
};

constexpr CommandCase parse_live_revive{
    .args = {"zarn", "live", "revive", "myid"},
    .expect = expect<LiveCommands::Revive>("expected Live Revive, got "),
    .checks = {equals("id", "myid"), equals("period", absent)},
};

// Checking `id` too shows that the option's value is not mixed up with the positional word before
// it.
constexpr CommandCase parse_live_revive_period{
    .args = {"zarn", "live", "revive", "myid", "--period", "300"},
    .expect = expect<LiveCommands::Revive>("expected Live Revive, got "),
    .checks = {equals("id", "myid"), equals("period", present(300))},
};

}  // namespace cli_parse::cases

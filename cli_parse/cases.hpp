// The suite's cases, one constant each, named as the registry names them.
// Their data lives in top_level_cases.cpp, live_cases.cpp and
// unknown_subcommand_case.cpp; case_runner.hpp runs them.
#pragma once

#include "cli_parse/case_model.hpp"

namespace cli_parse::cases {

// Top-level commands other than `live`.
extern const CommandCase parse_setup;
extern const CommandCase parse_setup_with_mode;
extern const CommandCase parse_poll_minimal;
extern const CommandCase parse_poll_all_flags;
extern const CommandCase parse_poll_session_id;
extern const CommandCase parse_doctor;
extern const CommandCase parse_doctor_fix;
extern const CommandCase parse_send;
extern const CommandCase parse_send_without_from;
extern const CommandCase parse_send_with_reply_to;
extern const CommandCase parse_send_deferred;
extern const CommandCase parse_deliver_alias;
extern const CommandCase parse_ring;
extern const CommandCase parse_ring_without_from;
extern const CommandCase parse_ask_alias;
extern const CommandCase parse_reply_deprecated;
// A `ConditionCase` tests one expression on the whole parsed `Cli` instead of named fields. The
// constant's type is what selects the `check_case` overload inside `case_body`, so changing it
// here changes the steps that run.
extern const ConditionCase parse_list;
// Declaring a constant does not make it run; that takes an entry in `test_registry`.
extern const CommandCase parse_stop_id;
extern const CommandCase parse_stop_all;
extern const CommandCase parse_cleanup_session;
extern const CommandCase parse_cleanup_session_with_id;
extern const ConditionCase parse_gsd_setup;
extern const CommandCase parse_reboot;
extern const CommandCase parse_reboot_without_id;
extern const CommandCase parse_stash;
extern const CommandCase parse_stash_with_psyche;
extern const ConditionCase parse_session_resume;

// `live` and its subcommands.
extern const CommandCase parse_live_start;
// A live case expects two tags, the one of `Live` and the one of the subcommand. A command outside
// `live` and a different live subcommand therefore both fail with the same prefix, followed by the
// whole command found.
extern const CommandCase parse_live_start_period;
extern const CommandCase parse_live_stop;
extern const CommandCase parse_live_stop_all;
extern const CommandCase parse_live_list;
extern const CommandCase parse_live_commune;
extern const CommandCase parse_live_commune_no_id;
extern const CommandCase parse_live_amend_signoff;
extern const CommandCase parse_live_pulse_wait;
extern const CommandCase parse_live_list_psyches;
extern const CommandCase parse_live_context_save;
extern const CommandCase parse_live_psyche_download;
extern const CommandCase parse_live_clear_psyche;
extern const CommandCase parse_live_revive;
extern const CommandCase parse_live_revive_period;

// A word that names no command.
extern const RejectionCase reject_unknown_subcommand;

}  // namespace cli_parse::cases

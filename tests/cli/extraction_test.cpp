// Extraction on match results built by hand: the frame's own failures, the
// order in which missing fields are reported, and what absent fields become.
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "zarn/cli/values.hpp"
#include "zarn/cmdline/matches.hpp"
#include "cmdline/match_recorder.hpp"
#include "zarn/harness/case.hpp"
#include "zarn/harness/check.hpp"
#include "zarn/harness/failure.hpp"
#include "tests/cli/value_text.hpp"

namespace {

using zarn::cli::Cli;
using zarn::cli::Commands;
using zarn::cli::LiveCommands;
using zarn::cmdline::Matches;
using Recorder = zarn::cmdline::detail::MatchRecorder;
using zarn::cmdline::ParseErrorKind;

// The error's kind and message, with what the case calls it as context, so
// that a failed row names itself.
void check_error(const zarn::cmdline::ParseError& error, ParseErrorKind kind, std::string_view message,
                 std::string_view context = {}) {
  // Stated before the checks, so that it is in force when either of them fails.
  HARNESS_INFO(context);
  // Names are compared instead of the enum values, so that a failure shows two readable words.
  HARNESS_CHECK(zarn::cmdline::kind_name(error.kind()) == zarn::cmdline::kind_name(kind));
  HARNESS_CHECK(error.message() == message);
}

// A subcommand, the values its match holds, and the field that is reported
// missing: always the first absent one in declaration order.
struct MissingRow {
  std::vector<std::string_view> path;  // one name, or "live" and a live name
  // Field ids, each recorded with the text "v". No row lists a field that holds a number, so the
  // failure reported is a missing field and not a wrong type.
  std::vector<std::string_view> present_texts;
  // Field ids of switches, each recorded as true.
  std::vector<std::string_view> present_flags;
  // The id as the message spells it, not the upper-case form that the usage line shows.
  std::string_view missing;
};

}  // namespace

HARNESS_CASE(known_names_are_the_28_subcommand_names_only) {
  // The names as declared, hidden ones with their leading underscore included.
  for (std::string_view name :
       {"setup", "poll", "send", "ring", "list", "whoami", "stop", "cleanup-session", "gsd-setup", "reboot",
        "signoff", "stash", "reply", "session-resume", "plugin-session-start", "live", "new-alarm",
        "hook-subagent-start", "hook-subagent-stop", "list-working", "_psyche-wrapper", "_spine-wrapper",
        "_touch-wrapper", "hook-check", "hook-idle", "hook-prompt", "doctor", "_echo-commune"}) {
    HARNESS_CAPTURE(name);
    HARNESS_CHECK(Commands::is_known_name(name));
  }
  // Near misses: the aliases "deliver" and "ask", the built-in "help", another case, the empty
  // name, a trailing blank, a name known only below "live", and a wrapper without its underscore.
  for (std::string_view name : {"deliver", "ask", "help", "Send", "", "send ", "start", "psyche-wrapper"}) {
    HARNESS_CAPTURE(name);
    HARNESS_CHECK(!Commands::is_known_name(name));
  }
}

HARNESS_CASE(a_match_without_subcommand_gives_no_command) {
  Matches root;
  zarn::cmdline::Result<Cli> cli = Cli::from_matches(root);
  // Required and not just checked, because value() is read on the next line.
  HARNESS_REQUIRE(cli.ok());
  HARNESS_CHECK(cli.value().command == std::optional<Commands>());
  // Commands needs a subcommand.
  Matches again;
  // Works on a match of its own, so that the result does not depend on what the first extraction
  // did to root.
  zarn::cmdline::Result<Commands> commands = Commands::from_matches(again);
  HARNESS_REQUIRE(!commands.ok());
  check_error(commands.error(), ParseErrorKind::NoSubcommand, "a subcommand is required but one was not provided");
}

HARNESS_CASE(an_unknown_name_is_left_alone_by_cli_and_refused_by_commands) {
  Matches root;
  Recorder::set_subcommand(root, "foobar");
  zarn::cmdline::Result<Cli> cli = Cli::from_matches(root);
  HARNESS_REQUIRE(cli.ok());
  // For Cli an unknown name is no failure: the call succeeds and the command stays empty.
  HARNESS_CHECK(cli.value().command == std::optional<Commands>());
  // The name must still be there, as the Commands extraction below reads the same match. A known
  // name is taken out instead, as a later case checks.
  HARNESS_CHECK(root.subcommand_name() == "foobar");
  zarn::cmdline::Result<Commands> commands = Commands::from_matches(root);
  check_error(commands.error(), ParseErrorKind::UnknownSubcommand, "the subcommand 'foobar' wasn't recognized");

  Matches live_root;
  // The inner call returns the match of "live", and the outer one puts "setup" below it.
  Recorder::set_subcommand(Recorder::set_subcommand(live_root, "live"), "setup");
  // Cli overlooks an unknown name only at the top. Once "live" is recognized, a bad name below it
  // is an error of the whole extraction.
  check_error(Cli::from_matches(live_root).error(), ParseErrorKind::UnknownSubcommand,
              "the subcommand 'setup' wasn't recognized", "a top-level name is no live name");
}

HARNESS_CASE(free_words_under_the_empty_id_choose_no_variant) {
  Matches root;
  // "whoami" is a known name without fields of its own; the word recorded under the empty id is
  // what makes it fail.
  Recorder::add_text(Recorder::set_subcommand(root, "whoami"), "", "extra");
  check_error(Commands::from_matches(root).error(), ParseErrorKind::UnknownSubcommand,
              "the subcommand 'whoami' wasn't recognized");
}

HARNESS_CASE(live_without_a_live_subcommand_is_refused) {
  Matches root;
  // The match of "live" is left empty. Unlike an empty root, which gives a Cli without a command,
  // this is refused.
  Recorder::set_subcommand(root, "live");
  check_error(Cli::from_matches(root).error(), ParseErrorKind::NoSubcommand,
              "a subcommand is required but one was not provided");
}

HARNESS_CASE(the_first_missing_field_in_declaration_order_is_reported) {
  // Rows for one command advance through its fields: with id and mode present, poll lacks "setup"
  // even though live and psyche are there, and with the switches present it lacks "timeout". A
  // switch that was not recorded counts as missing and is not read as false. Optional fields are
  // passed over: new-alarm with only self_id goes on to time_spec.
  const MissingRow rows[] = {
      {{"setup"}, {}, {}, "id"},
      {{"setup"}, {"id"}, {}, "mode"},
      {{"poll"}, {}, {}, "id"},
      {{"poll"}, {"id", "mode"}, {"live", "psyche"}, "setup"},
      {{"poll"}, {"id", "mode"}, {"setup", "live", "psyche"}, "timeout"},
      {{"send"}, {"from"}, {}, "target"},
      {{"send"}, {"target", "from", "reply_to"}, {}, "deferred"},
      {{"ring"}, {}, {}, "target"},
      {{"list"}, {}, {}, "online"},
      {{"stop"}, {"id"}, {}, "all"},
      {{"signoff"}, {"has_psyche"}, {}, "id"},
      {{"stash"}, {}, {}, "id"},
      {{"reply"}, {"my_id"}, {}, "sender"},
      {{"new-alarm"}, {"time_spec"}, {}, "self_id"},
      {{"new-alarm"}, {"self_id"}, {}, "time_spec"},
      {{"_psyche-wrapper"}, {"self_id", "session_name"}, {}, "period"},
      {{"_spine-wrapper"}, {"spine_id"}, {}, "touch_id"},
      {{"_touch-wrapper"}, {"touch_id"}, {}, "spine_id"},
      {{"doctor"}, {}, {}, "fix"},
      {{"_echo-commune"}, {"session_uuid", "self_id"}, {}, "psyche_id"},
      {{"_echo-commune"}, {"psyche_id"}, {}, "session_uuid"},
      {{"live", "start"}, {}, {}, "id"},
      {{"live", "stop"}, {"id"}, {}, "all"},
      {{"live", "pulse-wait"}, {}, {}, "seconds"},
      {{"live", "context-save"}, {"summary"}, {}, "self_id"},
      {{"live", "revive"}, {}, {}, "id"},
      {{"live", "boot-spine"}, {}, {}, "id"},
      {{"live", "signoff"}, {"has_psyche", "message"}, {}, "id"},
      {{"live", "amend-signoff"}, {"message"}, {}, "self_id"},
  };
  for (const MissingRow& row : rows) {
    Matches root;
    // Follows the path down, so that after the loop it points at the innermost match, where the
    // fields belong.
    Matches* level = &root;
    std::string context;
    for (std::string_view name : row.path) {
      level = &Recorder::set_subcommand(*level, name);
      // Builds the row's name for failure texts, such as "live start ".
      context += std::string(name) + " ";
    }
    for (std::string_view id : row.present_texts) Recorder::add_text(*level, id, "v");
    for (std::string_view id : row.present_flags) Recorder::add_flag(*level, id, true);
    zarn::cmdline::Result<Cli> got = Cli::from_matches(root);
    // A row that was extracted has no error to read, so it must end here, showing the value it
    // gave.
    if (got) zarn::harness::fail(context + ": extracted " + test_support::value_text(got.value()));
    check_error(got.error(), ParseErrorKind::MissingArgument,
                "the following required argument was not provided: " + std::string(row.missing), context);
  }
}

HARNESS_CASE(absent_optional_fields_are_nothing_and_lists_empty) {
  Matches root;
  // Refers to the match held inside root, so the fields are added before the extraction consumes
  // it.
  Matches& alarm = Recorder::set_subcommand(root, "new-alarm");
  Recorder::add_text(alarm, "self_id", "me");
  Recorder::add_text(alarm, "time_spec", "5m");
  zarn::cmdline::Result<Cli> got = Cli::from_matches(root);
  HARNESS_REQUIRE(got.ok());
  // Only the two required texts were recorded; the absent file becomes nullopt and the absent
  // message an empty list.
  HARNESS_CHECK(got.value() == Cli{Commands{Commands::NewAlarm{"me", "5m", std::nullopt, {}}}});
  // The subcommand is consumed.
  HARNESS_CHECK(root.subcommand_name() == std::optional<std::string_view>());
  // Extraction moves the command out, so one match can be extracted only once.
  check_error(Commands::from_matches(root).error(), ParseErrorKind::NoSubcommand,
              "a subcommand is required but one was not provided", "a second extraction finds nothing");
}

HARNESS_CASE(typed_values_are_taken_with_their_types) {
  Matches root;
  Matches& wrapper = Recorder::set_subcommand(root, "_psyche-wrapper");
  Recorder::add_text(wrapper, "self_id", "me");
  // The largest 64-bit unsigned value, which a detour through a signed or narrower type would
  // change.
  Recorder::add_number(wrapper, "period", 18446744073709551615u);
  // The largest 32-bit value, recorded with its type because the default of add_number is not the
  // one this field is taken with.
  Recorder::add_number(wrapper, "gen", 4294967295u, zarn::cmdline::ValueType::U32);
  Recorder::add_text(wrapper, "session_name", "s");
  zarn::cmdline::Result<Cli> got = Cli::from_matches(root);
  // A refusal shows its message.
  HARNESS_REQUIRE((got.ok() ? std::string() : got.error().message()) == "");
  HARNESS_CHECK(got.value() == Cli{Commands{Commands::PsycheWrapper{"me", 18446744073709551615u, 4294967295u, "s"}}});
}

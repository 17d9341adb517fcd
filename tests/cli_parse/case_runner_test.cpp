// The suite's cases run on parse results built here, so that every failure
// form can be provoked without a grammar that misbehaves: the exact messages,
// the place each failure reports, and that the first failing step wins.
#include <optional>
#include <string>
#include <string_view>

#include "zarn/cli/values.hpp"
#include "cli_parse/case_runner.hpp"
#include "cli_parse/cases.hpp"
#include "cli_parse/messages.hpp"
#include "zarn/harness/check.hpp"
#include "zarn/harness/declare.hpp"
#include "zarn/harness/failure.hpp"
#include "zarn/harness/run_harness.hpp"

// g++ 12 flags every member left out of a designated initializer, even an
// optional meant to stay empty; the values below leave such members out on purpose.
#if defined(__GNUC__) && !defined(__clang__)
#pragma GCC diagnostic ignored "-Wmissing-field-initializers"
#endif

namespace {

using zarn::cli::Commands;
using zarn::cli::LiveCommands;
using zarn::cmdline::ParseError;
using zarn::cmdline::ParseErrorKind;
using zarn::harness::check;
using zarn::harness::check_eq;
using Parsed = zarn::cmdline::Result<zarn::cli::Cli>;
namespace cases = cli_parse::cases;

Parsed parsed(Commands command) { return zarn::cli::Cli{std::move(command)}; }
// Builds the same nesting as a parsed live subcommand: the variant in LiveCommands, that in
// Commands::Live, and that in a Commands.
Parsed parsed_live(LiveCommands::Variant live) {
  return parsed(Commands{Commands::Live{LiveCommands{std::move(live)}}});
}
// A successful result whose command is absent. This differs from refused(), which holds an error
// and no Cli at all.
Parsed parsed_without_command() { return zarn::cli::Cli{}; }
Parsed refused(ParseErrorKind kind, std::string message) {
  return ParseError(kind, std::move(message));
}

// Turns the outcome of a case into a value: the Failure that check_case throws, or nullopt when it
// returns normally. It is a template because command cases, condition cases and the rejection case
// are distinct types, each with its own check_case. Exceptions of other types pass through and are
// not mistaken for the expected failure.
template <class Case>
std::optional<zarn::harness::Failure> failure_of(const Case& c, const Parsed& result) {
  try {
    cli_parse::check_case(c, result);
  } catch (const zarn::harness::Failure& failure) {
    return failure;
  }
  return std::nullopt;
}

// Runs `c` on `result` and expects exactly `message`, raised at `where`.
template <class Case>
void expect_failure(std::string_view row, const Case& c, const Parsed& result,
                    std::string_view message, const zarn::harness::SourceLocation& where) {
  const std::optional<zarn::harness::Failure> failure = failure_of(c, result);
  // Must come before the lines below, which dereference the optional. A case that passes by
  // mistake is reported here under its row's name.
  check(failure.has_value(), "the case fails", row);
  check_eq(failure->message(), message, row);
  // The place is compared as well as the message, so a failure with the right text that points at
  // the wrong entry of the case table is still caught. The views make this a comparison of file
  // names as text.
  check_eq(std::string_view(failure->where().file), std::string_view(where.file), row);
  check_eq(failure->where().line, where.line, row);
}

template <class Case>
void expect_pass(std::string_view row, const Case& c, const Parsed& result) {
  const std::optional<zarn::harness::Failure> failure = failure_of(c, result);
  // Passes on the message of the unexpected failure, so that the output tells which step of the
  // case refused the value.
  if (failure) zarn::harness::fail(std::string(row) + ": the case fails: " + failure->message());
}

// The opening of an equality failure up to the found value; callers append that value, then "\n
// right: " and the expected one. The two spaces before left and the single one before right make
// both labels equally wide.
const std::string kLeftRight = "assertion `left == right` failed\n  left: ";

void every_command_case_checks_fields_its_variant_has() {
  struct Row {
    std::string_view name;
    // A reference to the shared case and not a copy, so the table checked here is the one the
    // suite runs.
    const cli_parse::CommandCase& c;
  };
  // The list is kept by hand: a new command case gets this check once it has a row here.
  const Row rows[] = {
      {"parse_setup", cases::parse_setup},
      {"parse_setup_with_mode", cases::parse_setup_with_mode},
      {"parse_poll_minimal", cases::parse_poll_minimal},
      {"parse_poll_all_flags", cases::parse_poll_all_flags},
      {"parse_poll_session_id", cases::parse_poll_session_id},
      {"parse_doctor", cases::parse_doctor},
      {"parse_doctor_fix", cases::parse_doctor_fix},
      {"parse_send", cases::parse_send},
      {"parse_send_without_from", cases::parse_send_without_from},
      {"parse_send_with_reply_to", cases::parse_send_with_reply_to},
      {"parse_send_deferred", cases::parse_send_deferred},
      {"parse_deliver_alias", cases::parse_deliver_alias},
      {"parse_ring", cases::parse_ring},
      {"parse_ring_without_from", cases::parse_ring_without_from},
      {"parse_ask_alias", cases::parse_ask_alias},
      {"parse_reply_deprecated", cases::parse_reply_deprecated},
      {"parse_stop_id", cases::parse_stop_id},
      {"parse_stop_all", cases::parse_stop_all},
      {"parse_cleanup_session", cases::parse_cleanup_session},
      {"parse_cleanup_session_with_id", cases::parse_cleanup_session_with_id},
      {"parse_reboot", cases::parse_reboot},
      {"parse_reboot_without_id", cases::parse_reboot_without_id},
      {"parse_stash", cases::parse_stash},
      {"parse_stash_with_psyche", cases::parse_stash_with_psyche},
      {"parse_live_start", cases::parse_live_start},
      {"parse_live_start_period", cases::parse_live_start_period},
      {"parse_live_stop", cases::parse_live_stop},
      {"parse_live_stop_all", cases::parse_live_stop_all},
      {"parse_live_list", cases::parse_live_list},
      {"parse_live_commune", cases::parse_live_commune},
      {"parse_live_commune_no_id", cases::parse_live_commune_no_id},
      {"parse_live_amend_signoff", cases::parse_live_amend_signoff},
      {"parse_live_pulse_wait", cases::parse_live_pulse_wait},
      {"parse_live_list_psyches", cases::parse_live_list_psyches},
      {"parse_live_context_save", cases::parse_live_context_save},
      {"parse_live_psyche_download", cases::parse_live_psyche_download},
      {"parse_live_clear_psyche", cases::parse_live_clear_psyche},
      {"parse_live_revive", cases::parse_live_revive},
      {"parse_live_revive_period", cases::parse_live_revive_period},
  };
  for (const Row& row : rows) {
    // An empty text means that no defect was found. The lookup needs the case alone and no parse
    // result, so a misspelt field shows up even where a run would stop earlier, at a parse error
    // or another variant.
    check_eq(cli_parse::find_table_defect(row.c), std::string(), row.name);
    // The first argument is the program name; the subcommand and its options follow it.
    check_eq(row.c.args[0], std::string_view("zarn"), row.name);
  }
}

// A check that cannot run as written is reported as a defect of the table,
// never as a pass, and never as a mismatch of the value found.
void malformed_checks_are_table_defects() {
  using namespace cli_parse;
  // The field is called fix, so is_set("fixx") can match nothing. The row below pairs it with fix
  // = true, a value that the correctly spelt check would accept.
  static constexpr CommandCase misspelt{
      .args = {"zarn", "doctor"},
      .expect = expect<Commands::Doctor>("expected Doctor, got "),
      .checks = {is_set("fixx")}};
  // The field from is optional, while equals("from", "t") asks for plain text. The mismatch lies
  // in the kind of value, so it is a defect whatever the parse returns, even with from absent as
  // in the row below.
  static constexpr CommandCase wrong_shape{
      .args = {"zarn", "send", "t"},
      .expect = expect<Commands::Send>("expected Send, got "),
      .checks = {equals("from", "t")}};
  // The first check is sound and passes for id = "x"; the second treats the text id as a flag. The
  // reported place must therefore be that of the second check.
  static constexpr CommandCase not_a_flag{
      .args = {"zarn", "live", "revive", "x"},
      .expect = expect<LiveCommands::Revive>("expected Live Revive, got "),
      .checks = {equals("id", "x"), is_clear("id")}};
  struct Row {
    std::string_view name;
    const CommandCase& c;
    Parsed value;
    std::string_view defect;
  };
  const Row rows[] = {
      {"misspelt field", misspelt, parsed(Commands{Commands::Doctor{.fix = true}}),
       "Doctor has no field 'fixx'"},
      {"text for an optional", wrong_shape, parsed(Commands{Commands::Send{.target = "t"}}),
       "field 'from' of Send cannot hold the expected value"},
      {"flag check on a text", not_a_flag, parsed_live(LiveCommands::Revive{.id = "x"}),
       "field 'id' of Revive is not a flag"},
  };
  for (const Row& row : rows) {
    // Each defect is tested by two routes: here from the table alone, and below by running the
    // case on a value, where the same text gets the prefix "case table defect: ".
    check_eq(find_table_defect(row.c), row.defect, row.name);
    // Takes the last check, since each of the three cases has its faulty check there. A new row
    // with the fault elsewhere would need an index of its own.
    const zarn::harness::SourceLocation& where = row.c.checks[row.c.checks.size() - 1].where;
    expect_failure(row.name, row.c, row.value, "case table defect: " + std::string(row.defect),
                   where);
  }
}

void parse_errors_and_missing_commands_fail_first() {
  // The message holds a real line feed. The raw string below expects it as a backslash and an n,
  // which keeps the failure on one line.
  const Parsed error = refused(ParseErrorKind::UnexpectedArgument, "unexpected argument 'x'\nfound");
  const std::string error_text =
      "the parse returned an error instead of a value: "
      R"(ParseError { kind: UnexpectedArgument, message: "unexpected argument 'x'\nfound" })";
  // Taken from the same function that the runner's messages come from, so the rows below fix where
  // and when this text is raised, not its wording.
  const std::string none_text = cli_parse::missing_command_message();
  check(none_text.find('\n') == std::string::npos, "one line", none_text);

  // A parse error or an absent command stops the case before its field checks, so the failure
  // carries the place of the expectation and not of a check. Command cases keep that place in
  // expect, condition cases in condition.
  expect_failure("command case, error", cases::parse_send, error, error_text,
                 cases::parse_send.expect.where);
  expect_failure("live case, error", cases::parse_live_list, error, error_text,
                 cases::parse_live_list.expect.where);
  expect_failure("condition case, error", cases::parse_list, error, error_text,
                 cases::parse_list.condition.where);
  expect_failure("command case, no command", cases::parse_send, parsed_without_command(), none_text,
                 cases::parse_send.expect.where);
  expect_failure("condition case, no command", cases::parse_gsd_setup, parsed_without_command(),
                 none_text, cases::parse_gsd_setup.condition.where);
}

void another_variant_shows_the_whole_command() {
  struct Row {
    std::string_view name;
    const cli_parse::CommandCase& c;
    Parsed value;
    std::string_view message;
  };
  // The message is the case's own prefix followed by the whole command as rendered. The prefix can
  // say more than the variant, as in "expected Ring (via ask alias), got ". The Stop row shows
  // that a matching name is not enough: Stop inside Live is not the top-level Stop, and the
  // wrapper in the message makes the difference visible.
  const Row rows[] = {
      {"send where ring is expected", cases::parse_ask_alias,
       parsed(Commands{Commands::Send{.target = "target", .from = "from"}}),
       R"(expected Ring (via ask alias), got Send { target: "target", from: Some("from"), reply_to: None, deferred: false })"},
      {"unit variant found", cases::parse_send, parsed(Commands{Commands::Whoami{}}),
       "expected Send, got Whoami"},
      {"live command where a top-level one is expected", cases::parse_stop_all,
       parsed_live(LiveCommands::Stop{.all = true}),
       "expected Stop, got Live { command: Stop { id: None, all: true } }"},
      {"top-level command where a live one is expected", cases::parse_live_list,
       parsed(Commands{Commands::Whoami{}}), "expected Live List, got Whoami"},
      {"another live variant", cases::parse_live_start,
       parsed_live(LiveCommands::Revive{.id = "waffle"}),
       R"(expected Live Start, got Live { command: Revive { id: "waffle", period: None } })"},
  };
  for (const Row& row : rows) {
    // The place is that of the expectation, because no field can be compared once the variant
    // differs.
    expect_failure(row.name, row.c, row.value, row.message, row.c.expect.where);
  }
}

void differing_fields_show_found_left_and_expected_right() {
  struct Row {
    std::string_view name;
    const cli_parse::CommandCase& c;
    Parsed value;
    std::string_view found;
    std::string_view expected;
    // Zero-based position in the case's checks of the one that must fail. Inserting or moving a
    // check in the case table shifts it.
    std::size_t check_index;
  };
  // Each value satisfies the checks before check_index, or an earlier one would be reported
  // instead: the row with timeout 501 sets id, mode and the three flags correctly to reach check
  // 5. Optionals differ by presence as well as by value, so from = "" is Some("") and not None.
  // The quotes expose the trailing space in "myid ", and lists compare by position, so the same
  // words in another order fail.
  const Row rows[] = {
      {"text", cases::parse_poll_minimal, parsed(Commands{Commands::Poll{.id = "x", .mode = "listen"}}),
       R"("x")", R"("myid")", 0},
      {"second check after the first passed", cases::parse_setup,
       parsed(Commands{Commands::Setup{.id = "testid", .mode = "wait"}}), R"("wait")", R"("listen")", 1},
      {"number after the flags", cases::parse_poll_all_flags,
       parsed(Commands{Commands::Poll{.id = "myid", .mode = "listen", .setup = true, .live = true,
                                      .psyche = true, .timeout = 501}}),
       "501", "500", 5},
      {"absent where present expected", cases::parse_send, parsed(Commands{Commands::Send{.target = "target"}}),
       "None", R"(Some("from"))", 1},
      {"present where absent expected", cases::parse_send_without_from,
       parsed(Commands{Commands::Send{.target = "target", .from = ""}}), R"(Some(""))", "None", 1},
      {"present texts differ", cases::parse_reply_deprecated,
       parsed(Commands{Commands::Reply{.sender = "sender", .my_id = "myid "}}), R"(Some("myid "))",
       R"(Some("myid"))", 1},
      {"number where none expected", cases::parse_live_start,
       parsed_live(LiveCommands::Start{.id = "waffle", .period = 600}), "Some(600)", "None", 1},
      {"numbers differ", cases::parse_live_start_period,
       parsed_live(LiveCommands::Start{.id = "waffle", .period = 60}), "Some(60)", "Some(600)", 1},
      {"plain number", cases::parse_live_pulse_wait, parsed_live(LiveCommands::PulseWait{.seconds = 0}),
       "0", "120", 0},
      {"shorter list", cases::parse_live_context_save,
       parsed_live(LiveCommands::ContextSave{.self_id = "selfid", .summary = {"summary"}}),
       R"(["summary"])", R"(["summary", "text"])", 1},
      {"list out of order", cases::parse_live_amend_signoff,
       parsed_live(LiveCommands::AmendSignoff{.self_id = "brindle", .message = {"extra", "done", "work"}}),
       R"(["extra", "done", "work"])", R"(["extra", "work", "done"])", 1},
  };
  for (const Row& row : rows) {
    // For the first row this gives "  left: "x"" on the second line and " right: "myid"" on the
    // third.
    const std::string message =
        kLeftRight + std::string(row.found) + "\n right: " + std::string(row.expected);
    expect_failure(row.name, row.c, row.value, message, row.c.checks[row.check_index].where);
  }
  // The exact lines of one such message, with no line end after the last.
  const auto failure = failure_of(cases::parse_poll_minimal,
                                  parsed(Commands{Commands::Poll{.id = "x", .mode = "listen"}}));
  check(failure.has_value(), "the case fails");
  // Written out in full and not built from kLeftRight, so that a slip in that constant cannot be
  // hidden by its use on the expecting side.
  check_eq(failure->message(),
           std::string_view("assertion `left == right` failed\n  left: \"x\"\n right: \"myid\""));
}

void flags_in_the_wrong_state_name_the_flag() {
  struct Row {
    std::string_view name;
    const cli_parse::CommandCase& c;
    Parsed value;
    std::string_view message;
    std::size_t check_index;
  };
  // A leading ! in the message means that the flag had to be clear; without it the flag had to be
  // set. The poll row leaves setup and live clear, so that psyche at index 4 is the first to fail.
  // The live row leaves out id as well, which satisfies check 0 and lets check 1 report all.
  const Row rows[] = {
      {"flag must be set", cases::parse_send_deferred,
       parsed(Commands{Commands::Send{.target = "target", .from = "from"}}), "assertion failed: deferred", 3},
      {"flag must be clear", cases::parse_doctor, parsed(Commands{Commands::Doctor{.fix = true}}),
       "assertion failed: !fix", 0},
      {"flag must be set, alone", cases::parse_doctor_fix, parsed(Commands{Commands::Doctor{}}),
       "assertion failed: fix", 0},
      {"third of the poll flags", cases::parse_poll_minimal,
       parsed(Commands{Commands::Poll{.id = "myid", .mode = "listen", .psyche = true, .timeout = 500}}),
       "assertion failed: !psyche", 4},
      {"live flag", cases::parse_live_stop_all, parsed_live(LiveCommands::Stop{}), "assertion failed: all", 1},
  };
  for (const Row& row : rows) {
    expect_failure(row.name, row.c, row.value, row.message, row.c.checks[row.check_index].where);
  }
}

// Only the first failing check is reported; the ones after it do not run.
void the_first_failing_check_wins() {
  // Every field that the case looks at is wrong, yet the message must speak of id alone, with the
  // place of check 0.
  expect_failure("every poll check wrong", cases::parse_poll_minimal,
                 parsed(Commands{Commands::Poll{.id = "x", .mode = "wait", .setup = true, .live = true,
                                                .psyche = true, .timeout = 1}}),
                 kLeftRight + "\"x\"\n right: \"myid\"", cases::parse_poll_minimal.checks[0].where);
  // Here the later fault is a flag and the first an absent optional, so the order of the checks
  // decides and not their kind.
  expect_failure("id wrong and all set", cases::parse_live_stop, parsed_live(LiveCommands::Stop{.all = true}),
                 kLeftRight + "None\n right: Some(\"myid\")", cases::parse_live_stop.checks[0].where);
}

void combined_conditions_fail_with_their_source_text() {
  struct Row {
    std::string_view name;
    const cli_parse::ConditionCase& c;
    Parsed value;
    std::string_view message;
  };
  // A condition case compares the whole command at once and reports its own source text, not the
  // value found. That is why List with online = true and Whoami, two quite different values, share
  // this one message.
  const std::string_view list_text =
      "assertion failed: cli.command == Commands{Commands::List{.online = false}}";
  const Row rows[] = {
      {"list online", cases::parse_list, parsed(Commands{Commands::List{.online = true}}), list_text},
      {"list, another variant", cases::parse_list, parsed(Commands{Commands::Whoami{}}), list_text},
      {"gsd-setup, another variant", cases::parse_gsd_setup, parsed(Commands{Commands::SessionResume{}}),
       "assertion failed: cli.command == Commands{Commands::GsdSetup{}}"},
      {"session-resume, another variant", cases::parse_session_resume,
       parsed(Commands{Commands::GsdSetup{}}),
       "assertion failed: cli.command == Commands{Commands::SessionResume{}}"},
  };
  for (const Row& row : rows) expect_failure(row.name, row.c, row.value, row.message, row.c.condition.where);
}

void right_values_pass() {
  expect_pass("poll", cases::parse_poll_minimal,
              parsed(Commands{Commands::Poll{.id = "myid", .mode = "listen", .timeout = 500}}));
  // Mode, live, timeout and pulse_interval hold values that the other poll cases do not expect.
  // The case must still pass, as it looks at none of them.
  expect_pass("poll session id ignores the rest", cases::parse_poll_session_id,
              parsed(Commands{Commands::Poll{.id = "myid", .mode = "wait", .live = true, .timeout = 3,
                                             .session_id = "abc-123-uuid", .pulse_interval = 9}}));
  expect_pass("send", cases::parse_send_with_reply_to,
              parsed(Commands{Commands::Send{.target = "target", .reply_to = "myid"}}));
  expect_pass("stop all", cases::parse_stop_all, parsed(Commands{Commands::Stop{.all = true}}));
  // With no checks in the case, the right variant is enough to pass.
  expect_pass("live list without checks", cases::parse_live_list, parsed_live(LiveCommands::List{}));
  expect_pass("live list", cases::parse_live_amend_signoff,
              parsed_live(LiveCommands::AmendSignoff{.self_id = "brindle", .message = {"extra", "work", "done"}}));
  expect_pass("live period", cases::parse_live_revive_period,
              parsed_live(LiveCommands::Revive{.id = "myid", .period = 300}));
  // Passes with online left out, so its default must be false, the value that the condition spells
  // out.
  expect_pass("list", cases::parse_list, parsed(Commands{Commands::List{}}));
  expect_pass("gsd-setup", cases::parse_gsd_setup, parsed(Commands{Commands::GsdSetup{}}));
  expect_pass("session-resume", cases::parse_session_resume, parsed(Commands{Commands::SessionResume{}}));
}

void unknown_subcommand_must_be_refused() {
  const auto& c = cases::reject_unknown_subcommand;
  // Comes before the access to args[1], which needs a second argument to exist.
  check_eq(c.args.size(), std::size_t{2});
  check_eq(c.args[1], std::string_view("foobar"));
  const std::string_view message = "unknown subcommand 'foobar' should fail to parse";
  // Any accepted result must fail with the same message, whether or not it holds a command, so
  // both forms are tried.
  expect_failure("accepted without command", c, parsed_without_command(), message, c.if_accepted.where);
  expect_failure("accepted as a command", c, parsed(Commands{Commands::Whoami{}}), message,
                 c.if_accepted.where);
  expect_pass("refused as unknown", c,
              refused(ParseErrorKind::UnknownSubcommand, "the subcommand 'foobar' wasn't recognized"));
  // The kind of error does not matter to this case: a refusal for HelpRequested passes just like
  // one for UnknownSubcommand.
  expect_pass("refused for another reason", c, refused(ParseErrorKind::HelpRequested, "help"));
}

// The runner gets its tests from this table, so a function above that has no entry here is never
// run. Name and function are paired by hand and should be changed together.
constexpr zarn::harness::TestDescriptor tests[] = {
    zarn::harness::test("every_command_case_checks_fields_its_variant_has",
                  &every_command_case_checks_fields_its_variant_has),
    zarn::harness::test("malformed_checks_are_table_defects", &malformed_checks_are_table_defects),
    zarn::harness::test("parse_errors_and_missing_commands_fail_first",
                  &parse_errors_and_missing_commands_fail_first),
    zarn::harness::test("another_variant_shows_the_whole_command", &another_variant_shows_the_whole_command),
    zarn::harness::test("differing_fields_show_found_left_and_expected_right",
                  &differing_fields_show_found_left_and_expected_right),
    zarn::harness::test("flags_in_the_wrong_state_name_the_flag", &flags_in_the_wrong_state_name_the_flag),
    zarn::harness::test("the_first_failing_check_wins", &the_first_failing_check_wins),
    zarn::harness::test("combined_conditions_fail_with_their_source_text",
                  &combined_conditions_fail_with_their_source_text),
    zarn::harness::test("right_values_pass", &right_values_pass),
    zarn::harness::test("unknown_subcommand_must_be_refused", &unknown_subcommand_must_be_refused),
};

}  // namespace

// Hands the arguments and the table to the harness and returns its result as the exit status of
// the program.
int main(int argc, char** argv) { return zarn::harness::main(argc, argv, tests); }

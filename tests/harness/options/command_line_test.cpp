// The harness's command line: option forms, every refusal with its text and
// their order, the environment settings it consults, and the number reader.
#include "harness/options/command_line.hpp"

#include <cstdint>
#include <functional>
#include <initializer_list>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <variant>
#include <vector>

#include "zarn/harness/case.hpp"
#include "zarn/harness/check.hpp"
#include "harness/options/help_text.hpp"
#include "harness/options/number_reader.hpp"

namespace {

using zarn::harness::Options;
using Settings = std::map<std::string, std::string, std::less<>>;

// The returned lookup owns its settings: the map is moved into the closure, so the lookup stays
// usable after the caller's map is gone. A name that was never set gives nullopt while a name set
// to the empty text gives an empty string, and rows such as HARNESS_NOCAPTURE="" depend on that
// difference. The transparent std::less<> of Settings is what lets find take the string_view
// directly.
zarn::harness::Environment fake_environment(Settings settings) {
  return [settings = std::move(settings)](std::string_view name) -> std::optional<std::string> {
    const auto found = settings.find(name);
    if (found == settings.end()) return std::nullopt;
    return found->second;
  };
}

// Lets -Z unstable-options through.
const Settings kExperimental = {{"HARNESS_UNSTABLE", "1"}};

// Works on its own copy, so kExperimental stays as it was for the next row. Map insertion keeps an
// entry that is already there: an addition under a name already present in settings is dropped,
// not written over it. To change a value, put it in the first argument.
Settings with(Settings settings,
              std::initializer_list<std::pair<const std::string, std::string>> more) {
  settings.insert(more);
  return settings;
}

// Puts "./suite" first, in the place of the program's path, so command_line({}) is one word long
// and not empty. The help case relies on this exact path when it compares the help text.
std::vector<std::string> command_line(std::initializer_list<std::string> words) {
  std::vector<std::string> args = {"./suite"};
  args.insert(args.end(), words);
  return args;
}

// The usual way into the reader for the rows here: the settings are copied into a fresh fake
// environment for each call, so rows cannot affect each other and the process's real environment
// is not consulted through it.
zarn::harness::CommandLineOutcome read(const std::vector<std::string>& args, const Settings& settings) {
  return zarn::harness::read_command_line(args, fake_environment(settings));
}

// Folds the outcome into one of four words, so that a failed comparison shows which way the
// reading went. The error side is looked at first because value() is meant for a successful
// outcome. An error kind other than Refused is named SettingFailure, and a value other than
// Options is named ShowHelp, so a new kind or alternative would need its own branch here.
std::string outcome_name(const zarn::harness::CommandLineOutcome& outcome) {
  if (!outcome) {
    return outcome.cause().kind == zarn::harness::CommandLineError::Kind::Refused ? "Refusal"
                                                                            : "SettingFailure";
  }
  return std::holds_alternative<Options>(outcome.value()) ? "Options" : "ShowHelp";
}

// What the outcome holds of type T, or nothing.
template <class T>
const T* outcome_as(const zarn::harness::CommandLineOutcome& outcome) {
  // The pointer leads into the outcome itself and is good only as long as that outcome lives, so
  // keep the outcome in a named variable. Null covers both a failed reading and a success that
  // holds the other alternative.
  return outcome ? std::get_if<T>(&outcome.value()) : nullptr;
}

// Quotes each word so that an empty word or one with spaces can be seen: {"a", ""} becomes ['a' ''
// ], with a space left before the bracket, and no words give [].
std::string join(const std::vector<std::string>& words) {
  std::string text = "[";
  for (const std::string& word : words) text += "'" + word + "' ";
  return text + "]";
}

// Every field, so that a failing row shows which one differs.
std::string describe(const Options& o) {
  // An optional without a value prints as a hyphen, which keeps "not given" apart from a given 0.
  auto number = [](const auto& value) { return value ? std::to_string(*value) : "-"; };
  // Prints the three families in the order unit, integration, doc, each as warn,critical in
  // milliseconds. The pairs {1, 2}, {100, 100}, {0, 9223372036854} come out as
  // 1,2/100,100/0,9223372036854.
  auto thresholds = [](const std::optional<zarn::harness::TimeThresholds>& t) {
    if (!t) return std::string("-");
    auto one = [](zarn::harness::TimeThreshold x) {
      return std::to_string(x.warn_ms) + "," + std::to_string(x.critical_ms);
    };
    return one(t->unit) + "/" + one(t->integration) + "/" + one(t->doc);
  };
  // Enumerators are shown as their numbers and flags as 0 or 1, so a mismatch is read by comparing
  // the two texts field by field. A log file actually named "-" prints like an unset one; the
  // comparison of whole Options in check_accepted still tells them apart. A new option should be
  // added here as well, or a wrong value for it fails without being named.
  return "filters=" + join(o.filters) + " skip=" + join(o.skip) +
         " exact=" + std::to_string(o.exact) +
         " run_ignored=" + std::to_string(static_cast<int>(o.run_ignored)) +
         " list=" + std::to_string(o.list) + " run_tests=" + std::to_string(o.run_tests) +
         " bench=" + std::to_string(o.bench) + " test_threads=" + number(o.test_threads) +
         " capture=" + std::to_string(o.capture) + " show_output=" + std::to_string(o.show_output) +
         " color=" + std::to_string(static_cast<int>(o.color)) +
         " format=" + std::to_string(static_cast<int>(o.format)) +
         " logfile=" + o.logfile.value_or("-") + " unstable=" + std::to_string(o.unstable) +
         " fail_fast=" + std::to_string(o.fail_fast) +
         " in_process=" + std::to_string(o.force_run_in_process) +
         " exclude_must_fail=" + std::to_string(o.exclude_must_fail) +
         " report_time=" + std::to_string(o.report_time) +
         " ensure_time=" + std::to_string(o.ensure_time) + " shuffle=" + std::to_string(o.shuffle) +
         " seed=" + number(o.shuffle_seed) + " times=" + thresholds(o.time_thresholds);
}

// The settings of a row, as NAME=value words.
std::string settings_text(const Settings& settings) {
  // The map is ordered by name, so the same settings give the same text whatever order the row
  // lists them in: {HARNESS_SHUFFLE=yes HARNESS_UNSTABLE=1}. A space goes before each pair but the
  // first.
  std::string text;
  for (const auto& [name, value] : settings) text += (text.empty() ? "" : " ") + name + "=" + value;
  return "{" + text + "}";
}


// One command line that must be read successfully. The row states only what differs from a default
// Options, so a change of a default does not have to be repeated in each row, and an empty
// function means "exactly the defaults".
struct AcceptedRow {
  std::string_view name;
  std::vector<std::string> args;
  Settings settings;
  std::function<void(Options&)> expect;  // changes from the defaults
};

// The checks in the row helpers carry the row's name or words as context, so
// that every bad row shows and names itself.

void check_accepted(const AcceptedRow& row) {
  // Comes before the checks because context is attached only to failures that happen after it in
  // the same scope. With the many rows run in one loop, this is what tells them apart.
  HARNESS_CAPTURE(row.name);
  const zarn::harness::CommandLineOutcome outcome = read(row.args, row.settings);
  HARNESS_CHECK(outcome_name(outcome) == "Options");
  const auto* options = outcome_as<Options>(outcome);
  // The outcome's name has already been checked and reported, and HARNESS_CHECK goes on after a
  // failure, so without this return the comparisons below would dereference null. The loop then
  // continues with the next row.
  if (options == nullptr) return;
  // The texts are compared first because they show the differing field by name; the comparison of
  // the objects that follows is the stricter one.
  Options expected;
  row.expect(expected);
  HARNESS_CHECK(describe(*options) == describe(expected));
  // Every field, including any that describe() leaves out.
  HARNESS_CHECK(*options == expected);
}

}  // namespace

// Covers how words are split into options, values and filters, and what each option changes. Rows
// pass kExperimental only where they use -Z, which shows that the other forms need nothing from
// the environment.
HARNESS_CASE(option_forms_are_read) {
  using zarn::harness::ColorChoice;
  using zarn::harness::OutputFormat;
  using zarn::harness::RunIgnored;
  const AcceptedRow rows[] = {
      {"no words: the defaults", command_line({}), {}, [](Options&) {}},
      {"long option, value as the next word", command_line({"--format", "terse"}), {},
       [](Options& o) { o.format = OutputFormat::Terse; }},
      {"long option, value after =", command_line({"--format=terse"}), {},
       [](Options& o) { o.format = OutputFormat::Terse; }},
      {"value after = may hold hyphens and =", command_line({"--skip=--list=x"}), {},
       [](Options& o) { o.skip = {"--list=x"}; }},
      {"the next word is a value whatever it looks like", command_line({"--logfile", "-q"}), {},
       [](Options& o) { o.logfile = "-q"; }},
      {"short option, value as the next word", command_line({"-Z", "unstable-options"}),
       kExperimental, [](Options& o) { o.unstable = true; }},
      {"short option, value attached", command_line({"-Zunstable-options"}), kExperimental,
       [](Options& o) { o.unstable = true; }},
      {"flag grouped with an option taking the rest", command_line({"-qZunstable-options"}),
       kExperimental,
       [](Options& o) {
         // In the group -qZunstable-options, q takes no value, so reading goes on to the next
         // letter; Z takes one, so the rest of the word is its value.
         o.unstable = true;
         o.format = OutputFormat::Terse;
       }},
      {"filters mixed with options, skip repeated",
       command_line({"live", "--skip", "poll", "--exact", "send", "--skip=ring"}), {},
       [](Options& o) {
         // Filters and skips keep the order in which they were written. --exact takes no value, so
         // "send" after it is a filter, while "poll" is used up by --skip. Repeating --skip adds
         // to the list, unlike a repeat of --list or --color, which malformed_words_are_refused
         // expects to be refused.
         o.filters = {"live", "send"};
         o.skip = {"poll", "ring"};
         o.exact = true;
       }},
      {"-- makes every later word a filter", command_line({"--list", "--", "--exact", "-q", "--"}),
       {},
       [](Options& o) {
         // Only the first -- ends the options and disappears; the second comes after it and is
         // kept as a filter like the words around it. --exact and -q therefore leave exact and
         // format at their defaults.
         o.list = true;
         o.filters = {"--exact", "-q", "--"};
       }},
      {"a lone hyphen is a filter", command_line({"-"}), {},
       [](Options& o) { o.filters = {"-"}; }},
      {"-q selects terse", command_line({"-q"}), {},
       [](Options& o) { o.format = OutputFormat::Terse; }},
      {"--format wins over --quiet", command_line({"--quiet", "--format", "pretty"}), {},
       [](Options&) {}},
      {"json with the experimental options",
       command_line({"--format=json", "-Zunstable-options"}), kExperimental,
       [](Options& o) {
         // Here the format stands before -Z and in the junit row after it: the need for
         // experimental options is judged once the whole line has been read, not word by word.
         o.unstable = true;
         o.format = OutputFormat::Json;
       }},
      {"junit with the experimental options",
       command_line({"-Zunstable-options", "--format", "junit"}), kExperimental,
       [](Options& o) {
         o.unstable = true;
         o.format = OutputFormat::Junit;
       }},
      {"colors", command_line({"--color", "never"}), {},
       [](Options& o) { o.color = ColorChoice::Never; }},
      {"color always", command_line({"--color=always"}), {},
       [](Options& o) { o.color = ColorChoice::Always; }},
      {"test threads with a plus", command_line({"--test-threads", "+4"}), {},
       [](Options& o) { o.test_threads = 4; }},
      {"ignored only", command_line({"--ignored"}), {},
       [](Options& o) { o.run_ignored = RunIgnored::Only; }},
      {"ignored too", command_line({"--include-ignored"}), {},
       [](Options& o) { o.run_ignored = RunIgnored::Yes; }},
      {"bench alone runs no tests", command_line({"--bench"}), {},
       [](Options& o) {
         o.bench = true;
         // --bench by itself switches ordinary tests off. The next row adds --test and changes
         // only bench, so run_tests is back at its default there.
         o.run_tests = false;
       }},
      {"bench with test runs tests", command_line({"--test", "--bench"}), {},
       [](Options& o) { o.bench = true; }},
      {"list, show output, logfile", command_line({"--list", "--show-output", "--logfile", "log"}),
       {},
       [](Options& o) {
         // "log" is the value of --logfile and must not show up among the filters, which this row
         // leaves at their default.
         o.list = true;
         o.show_output = true;
         o.logfile = "log";
       }},
      {"--no-capture", command_line({"--no-capture"}), {},
       [](Options& o) { o.capture = false; }},
      {"--nocapture", command_line({"--nocapture"}), {}, [](Options& o) { o.capture = false; }},
      {"both capture flags at once", command_line({"--nocapture", "--no-capture"}), {},
       [](Options& o) { o.capture = false; }},
      {"every experimental flag",
       command_line({"-Zunstable-options", "--force-run-in-process", "--exclude-must-fail",
                     "--fail-fast", "--shuffle", "--shuffle-seed", "+18446744073709551615"}),
       kExperimental,
       [](Options& o) {
         // The seed in this row is the largest unsigned 64-bit number, with a leading plus, so it
         // pins the upper end of the range; one more, 18446744073709551616, is refused in
         // bad_values_are_refused_in_order.
         o.unstable = true;
         o.force_run_in_process = true;
         o.exclude_must_fail = true;
         o.fail_fast = true;
         o.shuffle = true;
         o.shuffle_seed = UINT64_MAX;
       }},
      {"report time takes the default thresholds",
       command_line({"-Zunstable-options", "--report-time"}), kExperimental,
       [](Options& o) {
         // Asking for times is what fills time_thresholds. With no HARNESS_TIME_ setting given,
         // the three families take the values of a default TimeThresholds.
         o.unstable = true;
         o.report_time = true;
         o.time_thresholds = zarn::harness::TimeThresholds{};
       }},
  };
  for (const AcceptedRow& row : rows) check_accepted(row);
}

// The reader must not assume that a first word exists: here the argument list is really empty,
// whereas command_line({}) still holds the program's path.
HARNESS_CASE(empty_command_line_gives_defaults) {
  const auto outcome = zarn::harness::read_command_line({}, fake_environment({}));
  // No arguments at all, not even the program's path.
  HARNESS_REQUIRE(outcome_name(outcome) == "Options");
  // HARNESS_REQUIRE above ends the case if the outcome is not Options, and only that makes it
  // right to dereference the pointer here and below without a test.
  HARNESS_CHECK(describe(*outcome_as<Options>(outcome)) == describe(Options{}));
  HARNESS_CHECK(*outcome_as<Options>(outcome) == Options{});
}

// A setting that is not needed must not be read at all, since reading a bad one stops the harness.
// Several rows therefore carry values that would fail if they were looked at, and pass only
// because the command line does not call for them.
HARNESS_CASE(settings_are_read_when_they_matter) {
  // The seed and the three time settings hold text that is refused when read, and
  // HARNESS_SHUFFLE=1 would change the result instead of failing. Used with a bare command line,
  // this shows both that no error arises and that shuffle stays off. HARNESS_TEST_THREADS=0 is
  // refused by worker_count_setting, so reading the command line must leave it alone too.
  const Settings kBadEverything = {{"HARNESS_SHUFFLE_SEED", "x"},
                                   {"HARNESS_TIME_UNIT", "x"},
                                   {"HARNESS_TIME_INTEGRATION", "x"},
                                   {"HARNESS_TIME_DOC", "x"},
                                   {"HARNESS_SHUFFLE", "1"},
                                   {"HARNESS_TEST_THREADS", "0"}};
  const AcceptedRow rows[] = {
      {"capture off by any value", command_line({}), {{"HARNESS_NOCAPTURE", "1"}},
       [](Options& o) { o.capture = false; }},
      {"capture off by the empty value", command_line({}), {{"HARNESS_NOCAPTURE", ""}},
       [](Options& o) { o.capture = false; }},
      {"capture stays on with 0", command_line({}), {{"HARNESS_NOCAPTURE", "0"}},
       [](Options&) {}},
      {"--no-capture wins over 0", command_line({"--no-capture"}), {{"HARNESS_NOCAPTURE", "0"}},
       [](Options& o) { o.capture = false; }},
      {"shuffle setting with experimental options", command_line({"-Zunstable-options"}),
       with(kExperimental, {{"HARNESS_SHUFFLE", "yes"}}),
       [](Options& o) {
         // The value "yes" turns shuffling on and "0" in the next row leaves it off, so the
         // setting is judged by its value, while HARNESS_UNSTABLE counts by being present.
         o.unstable = true;
         o.shuffle = true;
       }},
      {"shuffle setting 0", command_line({"-Zunstable-options"}),
       with(kExperimental, {{"HARNESS_SHUFFLE", "0"}}), [](Options& o) { o.unstable = true; }},
      {"seed setting with experimental options", command_line({"-Zunstable-options"}),
       with(kExperimental, {{"HARNESS_SHUFFLE_SEED", "+42"}}),
       [](Options& o) {
         // Only the seed is stored; a seed setting does not switch shuffling on by itself.
         o.unstable = true;
         o.shuffle_seed = 42;
       }},
      {"seed option wins; setting not read",
       command_line({"-Zunstable-options", "--shuffle-seed", "7"}),
       with(kExperimental, {{"HARNESS_SHUFFLE_SEED", "x"}}),
       [](Options& o) {
         // The same bad setting "x" is an error in bad_settings_stop_the_reading, where no
         // --shuffle-seed is given. Here the option supplies the seed, so the setting is skipped.
         o.unstable = true;
         o.shuffle_seed = 7;
       }},
      {"experimental settings unread without -Z", command_line({}), kBadEverything,
       [](Options&) {}},
      {"thresholds unread without time options", command_line({"-Zunstable-options"}),
       with(kExperimental, {{"HARNESS_TIME_UNIT", "x"}}), [](Options& o) { o.unstable = true; }},
      {"thresholds from the settings, equal times allowed",
       command_line({"-Zunstable-options", "--ensure-time"}),
       with(kExperimental, {{"HARNESS_TIME_UNIT", "+1,2"},
                            {"HARNESS_TIME_INTEGRATION", "100,100"},
                            {"HARNESS_TIME_DOC", "0,9223372036854"}}),
       [](Options& o) {
         // The row puts each family at an edge: a leading plus, warn equal to critical, and a warn
         // time of 0. For the last critical time, 9223372036854 ms is 9223372036854000000 ns, just
         // under the signed limit of 9223372036854775807; one millisecond more would pass it.
         o.unstable = true;
         o.ensure_time = true;
         // The largest threshold whose nanoseconds fit a signed 64-bit count.
         o.time_thresholds = zarn::harness::TimeThresholds{{1, 2}, {100, 100}, {0, 9223372036854}};
       }},
      {"an unset family keeps its default",
       command_line({"-Zunstable-options", "--report-time", "--ensure-time"}),
       with(kExperimental, {{"HARNESS_TIME_INTEGRATION", "10,20"}}),
       [](Options& o) {
         o.unstable = true;
         o.report_time = true;
         o.ensure_time = true;
         // The defaults must be assigned before the next line, which reaches through the optional
         // and needs a value in it. Unit and doc then keep their defaults and only integration
         // changes to 10 and 20.
         o.time_thresholds = zarn::harness::TimeThresholds{};
         o.time_thresholds->integration = {10, 20};
       }},
      {"stack size and backtrace read with the command line", command_line({}),
       {{"HARNESS_MIN_STACK", "65536"}, {"HARNESS_BACKTRACE", "full"}},
       [](Options& o) {
         // describe() does not print the stack size or the backtrace request, so a wrong value
         // here is caught by the comparison of whole Options and not by the comparison of texts.
         // The same goes for in_process_by_setting in the rows below.
         o.min_stack = 65536;
         o.backtrace = zarn::harness::BacktraceRequest::Full;
       }},
      {"any other backtrace value asks for a short one", command_line({}),
       {{"HARNESS_BACKTRACE", "yes"}}, [](Options& o) { o.backtrace = zarn::harness::BacktraceRequest::Short; }},
      {"cases in the harness's own process by 1", command_line({}), {{"HARNESS_IN_PROCESS", "1"}},
       [](Options& o) { o.in_process_by_setting = true; }},
      {"cases in worker processes with 0, as when unset", command_line({}), {{"HARNESS_IN_PROCESS", "0"}},
       [](Options&) {}},
  };
  for (const AcceptedRow& row : rows) check_accepted(row);
}

// Help wins over every later check, but not over words that cannot be read.
HARNESS_CASE(help_comes_before_value_checks) {
  // Apart from the plain forms, each line pairs a help option with something that would be refused
  // or misread later: a thread count of 0, an unknown color, an experimental option without its
  // switch, exclusive options together. In the last line --bogus stands after --, so it is a
  // filter and not an unknown option.
  const std::vector<std::string> lines[] = {
      command_line({"-h"}),
      command_line({"--help"}),
      command_line({"-hq"}),
      command_line({"-h", "--test-threads", "0"}),
      command_line({"--color", "purple", "--help"}),
      command_line({"-h", "--fail-fast", "--format", "json"}),
      command_line({"-h", "-Z", "bogus"}),
      command_line({"-h", "--include-ignored", "--ignored", "--shuffle-seed", "x"}),
      command_line({"-h", "--", "--bogus"}),
  };
  for (const auto& args : lines) {
    const std::string what = join(args);
    const auto outcome = read(args, {});
    // Context text is written only when a check fails, so the string it refers to has to be
    // declared before it and stay unchanged until the last check of the loop body.
    HARNESS_INFO(what);
    HARNESS_CHECK(outcome_name(outcome) == "ShowHelp");
    if (const auto* help = outcome_as<zarn::harness::ShowHelp>(outcome)) {
      // The help text is made for the program's path, so this also checks that the first word of
      // the line reaches it.
      HARNESS_CHECK(help->text == zarn::harness::help_text("./suite"));
    }
  }
  // No words, no help.
  const auto outcome = zarn::harness::read_command_line(std::vector<std::string>{}, fake_environment({}));
  // With no words there is no help option to find, so an empty list must be read as the defaults
  // and not answered with the help text.
  HARNESS_CHECK(outcome_name(outcome) == "Options");
}

namespace {

// One command line that must be turned down because of its words. The message is compared whole,
// so any change to the wording in the reader has to be made in these rows too.
struct RefusedRow {
  std::vector<std::string> args;
  Settings settings;
  std::string message;
};

// Checks the kind of error as well as its text: a bad setting in the environment gives
// SettingFailure and would fail here even with the right message.
void check_refused(const RefusedRow& row) {
  const std::string what = join(row.args);
  const auto outcome = read(row.args, row.settings);
  HARNESS_INFO(what);
  HARNESS_CHECK(outcome_name(outcome) == "Refusal");
  // On an unexpected success there is no error to ask for; the check above has already reported
  // it.
  if (!outcome) {
    HARNESS_CHECK(outcome.error() == row.message);
  }
}

}  // namespace

// These refusals come from splitting the line into options and values, before any value is judged.
// That is why -h followed by --bogus is refused, although help wins over a bad value.
HARNESS_CASE(malformed_words_are_refused) {
  // Messages name an option without its hyphens, and by its long name where it has one: -q with
  // --quiet is a repeat of 'quiet', while Z has only the letter. The name ends at =, so --=x has
  // an empty name and --- is the option '-'. A letter of more than one byte is quoted whole: the
  // row with \xc3\xa9 must not be cut after its first byte. --help= is refused too, since an empty
  // value after = is still a value.
  const RefusedRow rows[] = {
      {command_line({"--bogus"}), {}, "Unrecognized option: 'bogus'"},
      {command_line({"--bogus=1"}), {}, "Unrecognized option: 'bogus'"},
      {command_line({"-x"}), {}, "Unrecognized option: 'x'"},
      {command_line({"-qx"}), {}, "Unrecognized option: 'x'"},
      {command_line({"-\xc3\xa9"}), {}, "Unrecognized option: '\xc3\xa9'"},
      {command_line({"---"}), {}, "Unrecognized option: '-'"},
      {command_line({"--=x"}), {}, "Unrecognized option: ''"},
      {command_line({"-h", "--bogus"}), {}, "Unrecognized option: 'bogus'"},
      {command_line({"--test-threads"}), {}, "Argument to option 'test-threads' missing"},
      {command_line({"--list", "--skip"}), {}, "Argument to option 'skip' missing"},
      {command_line({"-Z"}), {}, "Argument to option 'Z' missing"},
      {command_line({"-qZ"}), {}, "Argument to option 'Z' missing"},
      {command_line({"--list=yes"}), {}, "Option 'list' does not take an argument"},
      {command_line({"--help="}), {}, "Option 'help' does not take an argument"},
      {command_line({"--list", "--list"}), {}, "Option 'list' given more than once"},
      {command_line({"-q", "--quiet"}), {}, "Option 'quiet' given more than once"},
      {command_line({"-hh"}), {}, "Option 'help' given more than once"},
      {command_line({"-Z", "a", "-Zb"}), {}, "Option 'Z' given more than once"},
      {command_line({"--color", "never", "--color=never"}), {},
       "Option 'color' given more than once"},
      // Every word is read before repeats are looked for, and repeats are named
      // in table order.
      {command_line({"--list", "--list", "--bogus"}), {}, "Unrecognized option: 'bogus'"},
      {command_line({"--exact", "--exact", "--list", "--list"}), {},
       "Option 'list' given more than once"},
  };
  for (const RefusedRow& row : rows) check_refused(row);
}

// Most of these lines hold one fault, but the ones with several decide which message is given, so
// that the same line is refused with the same text each time. A check added to the reader needs a
// place in this order and a row that proves it.
HARNESS_CASE(bad_values_are_refused_in_order) {
  // Starts with a space because it is appended to the name of an option or a format.
  const std::string experimental_only =
      " is experimental: to use it, set HARNESS_UNSTABLE=1 and pass -Z unstable-options";
  // Holds experimental_only by reference, which is fine only while it is used inside this case.
  const auto needs_channel = [&](std::string_view option) {
    return "the option `" + std::string(option) + "`" + experimental_only;
  };
  const std::string fail_fast = needs_channel("--fail-fast");
  const std::string report_time = needs_channel("--report-time");
  const std::string shuffle = needs_channel("--shuffle");
  const std::string shuffle_seed = needs_channel("--shuffle-seed");
  const std::string force = needs_channel("--force-run-in-process");
  const std::string exclude = needs_channel("--exclude-must-fail");
  const std::string ensure = needs_channel("--ensure-time");
  const std::string json = "the format `json`" + experimental_only;
  const std::string junit = "the format `junit`" + experimental_only;
  // Given when -Z is used without HARNESS_UNSTABLE in the environment. It is checked before the
  // value of -Z: "experimental" gets this message without the setting and z_bad with it.
  const std::string z_refused =
      "the option `-Z` needs HARNESS_UNSTABLE in the environment: to use experimental options, "
      "set HARNESS_UNSTABLE=1 and pass -Z unstable-options";
  const std::string z_bad = "Unrecognized option to `Z`";
  // The parenthesis is left open: each row adds the number reader's reason and the closing one.
  const std::string seed_reason = "argument for --shuffle-seed must be a number (error: ";
  const std::string threads_reason = "argument for --test-threads must be a number > 0 (error: ";
  const std::string threads_digit = threads_reason + "invalid digit found in string)";
  const std::string exclusive =
      "the options --include-ignored and --ignored are mutually exclusive";
  // Zero is a readable number, so it has a message of its own without a reason in parentheses; +0
  // is treated the same.
  const std::string threads_zero = "argument for --test-threads must not be 0";
  const std::string purple = "argument for --color must be auto, always, or never (was purple)";
  const std::string xml = "argument for --format must be pretty, terse, json or junit (was xml)";

  // Read together, the rows fix this order: -Z and its value, the experimental options, the seed's
  // value, --ignored with --include-ignored, the thread count, the color, the format. For example,
  // a thread count of 0 with the color purple reports the threads, and purple with the format xml
  // reports the color. An empty value, as in --format=, is a wrong value and not a missing one.
  const RefusedRow rows[] = {
      {command_line({"-Zunstable-options"}), {}, z_refused},
      {command_line({"-Z", "unstable-options", "--fail-fast"}), {}, z_refused},
      {command_line({"-Z", "experimental"}), kExperimental, z_bad},
      {command_line({"-Z", "experimental", "--fail-fast"}), kExperimental, z_bad},
      {command_line({"-Z", "experimental", "--test-threads", "0"}), {}, z_refused},
      {command_line({"--force-run-in-process"}), {}, force},
      {command_line({"--exclude-must-fail"}), {}, exclude},
      {command_line({"--fail-fast"}), {}, fail_fast},
      {command_line({"--report-time"}), {}, report_time},
      {command_line({"--ensure-time"}), {}, ensure},
      {command_line({"--shuffle"}), {}, shuffle},
      {command_line({"--shuffle-seed", "1"}), {}, shuffle_seed},
      // The experimental switch alone does not turn the options on.
      {command_line({"--fail-fast"}), kExperimental, fail_fast},
      // The experimental refusals come in a fixed order, whatever the words' order.
      {command_line({"--shuffle-seed", "x", "--shuffle", "--ensure-time", "--report-time",
                     "--fail-fast", "--exclude-must-fail", "--force-run-in-process"}),
       {}, force},
      {command_line({"--shuffle-seed", "x", "--shuffle", "--ensure-time", "--report-time",
                     "--fail-fast", "--exclude-must-fail"}),
       {}, exclude},
      {command_line({"--shuffle", "--ensure-time", "--report-time", "--fail-fast"}), {},
       fail_fast},
      {command_line({"--shuffle", "--ensure-time", "--report-time"}), {}, report_time},
      {command_line({"--shuffle-seed", "x", "--shuffle", "--ensure-time"}), {}, ensure},
      {command_line({"--shuffle-seed", "x", "--shuffle"}), {}, shuffle},
      {command_line({"--shuffle-seed", "x"}), {}, shuffle_seed},
      {command_line({"--fail-fast", "--test-threads", "0"}), {}, fail_fast},
      {command_line({"-Zunstable-options", "--shuffle-seed", "x"}), kExperimental,
       seed_reason + "invalid digit found in string)"},
      {command_line({"-Zunstable-options", "--shuffle-seed="}), kExperimental,
       seed_reason + "cannot parse integer from empty string)"},
      {command_line({"-Zunstable-options", "--shuffle-seed", "18446744073709551616"}),
       kExperimental, seed_reason + "number too large to fit in target type)"},
      {command_line({"-Zunstable-options", "--shuffle-seed", "-1", "--ignored",
                     "--include-ignored"}),
       kExperimental, seed_reason + "invalid digit found in string)"},
      {command_line({"--include-ignored", "--ignored"}), {}, exclusive},
      {command_line({"--ignored", "--include-ignored", "--test-threads", "0"}), {}, exclusive},
      {command_line({"--test-threads", "0"}), {}, threads_zero},
      {command_line({"--test-threads", "+0"}), {}, threads_zero},
      {command_line({"--test-threads=x"}), {}, threads_digit},
      {command_line({"--test-threads", "-1"}), {}, threads_digit},
      {command_line({"--test-threads", "+"}), {}, threads_digit},
      {command_line({"--test-threads="}), {},
       threads_reason + "cannot parse integer from empty string)"},
      {command_line({"--test-threads", "18446744073709551616"}), {},
       threads_reason + "number too large to fit in target type)"},
      {command_line({"--test-threads", "0", "--color", "purple"}), {}, threads_zero},
      {command_line({"--color", "purple"}), {}, purple},
      {command_line({"--color", "Always"}), {},
       "argument for --color must be auto, always, or never (was Always)"},
      {command_line({"--color", "purple", "--format", "xml"}), {}, purple},
      {command_line({"--format", "xml"}), {}, xml},
      {command_line({"-q", "--format="}), {},
       "argument for --format must be pretty, terse, json or junit (was )"},
      {command_line({"--format", "json"}), {}, json},
      {command_line({"--format", "junit"}), kExperimental, junit},
  };
  for (const RefusedRow& row : rows) check_refused(row);
}

// Errors in the environment are a kind of their own, SettingFailure, apart from refused words. The
// command lines here are well formed, so the fault can only lie in the settings.
HARNESS_CASE(bad_settings_stop_the_reading) {
  struct Row {
    std::vector<std::string> args;
    Settings settings;
    std::string_view message;
  };
  // The experimental switch counts by its presence: the empty value lets -Z through.
  const auto time_settings = [](Settings more) {
    return with(std::move(more), {{"HARNESS_UNSTABLE", ""}});
  };
  // Either time option makes the reader look at the thresholds, and the rows use both so that
  // neither is left out.
  const std::vector<std::string> report = command_line({"-Zunstable-options", "--report-time"});
  const std::vector<std::string> ensure = command_line({"-Zunstable-options", "--ensure-time"});
  // A duration is split at its first comma only: "1,2,3" gives 1 and "2,3", and the message quotes
  // the second part; ",5" gives an empty first part. Spaces are not trimmed, so " 1,2" is quoted
  // as " 1". The seed is read as soon as the experimental options are on, even without --shuffle,
  // which is why the first row fails.
  const Row rows[] = {
      {command_line({"-Zunstable-options"}), with(kExperimental, {{"HARNESS_SHUFFLE_SEED", "x"}}),
       "HARNESS_SHUFFLE_SEED is `x`, should be a number."},
      {command_line({"-Zunstable-options", "--shuffle"}),
       with(kExperimental, {{"HARNESS_SHUFFLE_SEED", ""}}),
       "HARNESS_SHUFFLE_SEED is ``, should be a number."},
      {command_line({"-Zunstable-options"}),
       with(kExperimental, {{"HARNESS_SHUFFLE_SEED", "18446744073709551616"}}),
       "HARNESS_SHUFFLE_SEED is `18446744073709551616`, should be a number."},
      {report, time_settings({{"HARNESS_TIME_UNIT", "100"}}),
       "Duration variable HARNESS_TIME_UNIT expected to have 2 numbers separated by comma, but "
       "got 100"},
      {ensure, time_settings({{"HARNESS_TIME_INTEGRATION", ""}}),
       "Duration variable HARNESS_TIME_INTEGRATION expected to have 2 numbers separated by "
       "comma, but got "},
      {report, time_settings({{"HARNESS_TIME_DOC", "1,x"}}),
       "Duration value in variable HARNESS_TIME_DOC is expected to be a number, but got x"},
      {report, time_settings({{"HARNESS_TIME_DOC", " 1,2"}}),
       "Duration value in variable HARNESS_TIME_DOC is expected to be a number, but got  1"},
      {report, time_settings({{"HARNESS_TIME_UNIT", "1,2,3"}}),
       "Duration value in variable HARNESS_TIME_UNIT is expected to be a number, but got 2,3"},
      {report, time_settings({{"HARNESS_TIME_UNIT", ",5"}}),
       "Duration value in variable HARNESS_TIME_UNIT is expected to be a number, but got "},
      // Beyond what a running time in nanoseconds can reach: refused, not wrapped.
      {ensure, time_settings({{"HARNESS_TIME_UNIT", "1,9223372036855"}}),
       "Duration value in variable HARNESS_TIME_UNIT is expected to be a number, but got "
       "9223372036855"},
      {ensure, time_settings({{"HARNESS_TIME_UNIT", "1,10000000000000"}}),
       "Duration value in variable HARNESS_TIME_UNIT is expected to be a number, but got "
       "10000000000000"},
      {ensure, time_settings({{"HARNESS_TIME_INTEGRATION", "200,100"}}),
       "Test execution warn time should be less or equal to the critical time"},
      // The families are read unit, integration, doc: the first bad one speaks.
      {report, time_settings({{"HARNESS_TIME_DOC", "x"}, {"HARNESS_TIME_UNIT", "2,1"}}),
       "Test execution warn time should be less or equal to the critical time"},
  };
  for (const Row& row : rows) {
    // The settings differ from row to row where the words do not: both name it.
    const std::string what = join(row.args) + " " + settings_text(row.settings);
    const auto outcome = read(row.args, row.settings);
    HARNESS_INFO(what);
    HARNESS_CHECK(outcome_name(outcome) == "SettingFailure");
    // error() is asked for only when there is one; an unexpected success has been reported by the
    // check above.
    if (!outcome) {
      HARNESS_CHECK(outcome.error() == row.message);
    }
  }
}

// The worker count has its own reader, apart from the command line, and its errors are checked by
// text alone.
HARNESS_CASE(worker_count_setting_is_checked) {
  struct Row {
    // nullopt means that the variable is not set, which is accepted; the empty text means that it
    // is set to nothing, which is refused.
    std::optional<std::string> value;
    // Also nullopt for the unset variable: that is a successful reading that holds no count, not
    // an error.
    std::optional<std::size_t> count;  // when accepted
    bool accepted;
  };
  const Row rows[] = {
      {std::nullopt, std::nullopt, true},
      {"1", 1, true},
      {"+8", 8, true},
      {"0", {}, false},
      {"+0", {}, false},
      {"", {}, false},
      {"x", {}, false},
      {"-1", {}, false},
      {" 2", {}, false},
      {"99999999999999999999", {}, false},
  };
  for (const Row& row : rows) {
    Settings settings;
    // The entry is left out altogether for an unset variable, so that the fake environment answers
    // nullopt and not an empty string.
    if (row.value) settings.emplace("HARNESS_TEST_THREADS", *row.value);
    // This local hides the helper function read for the rest of the loop body.
    const auto read = zarn::harness::worker_count_setting(fake_environment(settings));
    const std::string context = "HARNESS_TEST_THREADS=" + row.value.value_or("(unset)");
    // Turned into words so that a failed check says accepted or refused and not just true or
    // false.
    const std::string_view verdict = read ? "accepted" : "refused";
    HARNESS_INFO(context);
    HARNESS_CHECK(verdict == (row.accepted ? "accepted" : "refused"));
    // The value or the error is compared only when the verdict was the expected one, since
    // otherwise the result does not hold the side being asked for.
    if (row.accepted && read) {
      HARNESS_CHECK(read.value() == row.count);
    } else if (!row.accepted && !read) {
      // Dereferencing the row's value relies on the table: the only row without a value is an
      // accepted one, so it does not come here. A refused row added later must have a value.
      HARNESS_CHECK(read.error() == "HARNESS_TEST_THREADS is `" + *row.value + "`, should be a positive integer.");
    }
  }
}

// Three reasons are told apart because the refusals for --shuffle-seed and --test-threads quote
// them word for word.
HARNESS_CASE(numbers_are_read_with_reasons) {
  constexpr std::string_view kEmpty = "cannot parse integer from empty string";
  constexpr std::string_view kInvalid = "invalid digit found in string";
  constexpr std::string_view kTooLarge = "number too large to fit in target type";
  struct Row {
    std::string_view text;
    // The largest number accepted, itself included: with 255, the text "255" is read and "256" is
    // too large.
    std::uint64_t max;
    std::string_view expected;  // the number in decimal, or the reason it is none
  };
  constexpr std::uint64_t kAny = UINT64_MAX;
  // The first fault from the left decides. In "99999999999999999999x" the first nineteen digits
  // fit 64 bits and the twentieth overflows, so the x is not what is reported; with the x in
  // front, the digit is invalid at once. A lone plus is an invalid digit and not an empty text.
  // Against 255, "256" goes over only when its last digit is added to 250, while "260" is already
  // over at 26 times 10, so both steps need a range check.
  const Row rows[] = {
      {"0", kAny, "0"},
      {"007", kAny, "7"},
      {"+7", kAny, "7"},
      {"18446744073709551615", kAny, "18446744073709551615"},
      {"18446744073709551616", kAny, kTooLarge},
      {"99999999999999999999x", kAny, kTooLarge},
      {"x99999999999999999999", kAny, kInvalid},
      {"", kAny, kEmpty},
      {"+", kAny, kInvalid},
      {"++1", kAny, kInvalid},
      {"-1", kAny, kInvalid},
      {"-", kAny, kInvalid},
      {" 1", kAny, kInvalid},
      {"1 ", kAny, kInvalid},
      {"1_000", kAny, kInvalid},
      {"255", 255, "255"},
      {"256", 255, kTooLarge},
      {"260", 255, kTooLarge},
  };
  for (const Row& row : rows) {
    const zarn::harness::Result<std::uint64_t> read = zarn::harness::read_decimal(row.text, row.max);
    // The quotes make the leading and trailing spaces of some rows visible.
    const std::string context = "'" + std::string(row.text) + "' up to " + std::to_string(row.max);
    // Number and reason are brought into one text, so a single comparison covers both results. A
    // number is written back in plain decimal, which is why "007" and "+7" both expect "7".
    const std::string got = read ? std::to_string(read.value()) : read.error();
    HARNESS_INFO(context);
    HARNESS_CHECK(got == row.expected);
  }
}

// The zarn grammar through its parse entry: argument vectors and the whole
// `Cli` value they give, or the failure kind they end in.
#include <initializer_list>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "zarn/cli/cli.hpp"
#include "zarn/harness/case.hpp"
#include "zarn/harness/check.hpp"
#include "tests/cli/value_text.hpp"

namespace {

using zarn::cli::Cli;
using zarn::cli::Commands;
using zarn::cli::LiveCommands;
using zarn::cmdline::ParseErrorKind;
using K = ParseErrorKind;
using Words = std::initializer_list<std::string_view>;
using Strings = std::vector<std::string>;
using std::nullopt;

// Wraps a command in the two layers a parse returns, so that the rows below name only the command
// and its fields.
Cli top(Commands::Variant command) { return Cli{Commands{std::move(command)}}; }
// A live command is itself a field of Commands::Live, so it gets its own wrapper first and then
// goes through top.
Cli live(LiveCommands::Variant command) { return top(Commands::Live{LiveCommands{std::move(command)}}); }

// Gives the row's label: {"zarn", "list"} becomes "[zarn list]", and an empty command line becomes
// "[]". The words are not quoted, so a blank inside a word would look like two words.
std::string join(Words words) {
  std::string out;
  for (std::string_view w : words) out += (out.empty() ? "" : " ") + std::string(w);
  return "[" + out + "]";
}

// Every check below compares beside the row's words, so that each bad row
// shows and names itself and the loop goes on to the next.

struct Accepted {
  // An initializer_list only points at its words. The array behind it lives until the call with
  // the table ends, so a row must not be kept beyond that.
  Words words;
  // Compared as a whole, so a row also fixes the defaults of the options it does not give.
  Cli expected;
};

// Runs each row through parse_cli and compares the full value. A row that fails does not stop the
// ones after it.
void check_accepted(const std::vector<Accepted>& rows) {
  for (const Accepted& row : rows) {
    const std::string what = join(row.words);
    const zarn::cmdline::Result<Cli> got = zarn::cli::parse_cli(row.words);
    // A refusal shows its rendered error.
    HARNESS_INFO(what);
    // An accepted row gives the empty string. A refused one gives its error text, which then
    // appears in the failed check instead of a bare "false".
    HARNESS_CHECK((got ? std::string() : got.error().render()) == "");
    // A refused row has no value to read; it has already failed on the line above.
    if (got) HARNESS_CHECK(got.value() == row.expected);
  }
}

// A command line that must not give a value. Requests for help or the version count as well, since
// parse_cli returns them as errors too.
struct Refused {
  Words words;
  // Only the kind is compared; exact messages are checked in the last two cases of the file.
  ParseErrorKind kind;
};

// What a parse ended in: the kind of its failure, or the value it was
// accepted as.
std::string outcome(const zarn::cmdline::Result<Cli>& got) {
  // A command line that was wrongly accepted shows what it was taken for, in the place where the
  // kind is expected.
  if (got) return "accepted as " + test_support::value_text(got.value());
  return std::string(zarn::cmdline::kind_name(got.error().kind()));
}

// Compares text made by outcome, so both ways to go wrong, another kind or an accepted value, pass
// through one check and read clearly.
void check_refused(std::initializer_list<Refused> rows) {
  for (const Refused& row : rows) {
    const std::string what = join(row.words);
    const zarn::cmdline::Result<Cli> got = zarn::cli::parse_cli(row.words);
    HARNESS_INFO(what);
    // Safe to evaluate for accepted rows too, because outcome looks at the result before it reads
    // the error.
    HARNESS_CHECK(outcome(got) == std::string(zarn::cmdline::kind_name(row.kind)));
    // An error has a message.
    if (!got) HARNESS_CHECK(!got.error().message().empty());
  }
}

}  // namespace

// Covers the top-level commands for perches and messages, with the defaults they fill in: a mode
// left out is "listen", a poll timeout left out is 500, and a switch left out is false. Optional
// texts and numbers without a default stay nullopt.
HARNESS_CASE(perch_and_messaging_commands_parse) {
  // Options may stand between the positional words: "--psyche myid --setup wait --live" still
  // gives the id "myid" and the mode "wait". "--session-id=" gives an empty text, which is not the
  // same as nullopt. A number may have a plus sign, so "+7" is 7, and the largest 64-bit value is
  // accepted. A lone "-" is a plain word, both as a target and as an option's value. The aliases
  // "deliver" and "ask" give the same values as "send" and "ring".
  check_accepted({
      {{"zarn", "setup", "testid"}, top(Commands::Setup{"testid", "listen"})},
      {{"zarn", "setup", "testid", "wait"}, top(Commands::Setup{"testid", "wait"})},
      {{"zarn", "poll", "myid"}, top(Commands::Poll{"myid", "listen", false, false, false, 500, nullopt, nullopt})},
      {{"zarn", "poll", "myid", "listen", "--setup", "--live", "--psyche"},
       top(Commands::Poll{"myid", "listen", true, true, true, 500, nullopt, nullopt})},
      {{"zarn", "poll", "--psyche", "myid", "--setup", "wait", "--live"},
       top(Commands::Poll{"myid", "wait", true, true, true, 500, nullopt, nullopt})},
      {{"zarn", "poll", "myid", "--session-id", "abc-123-uuid"},
       top(Commands::Poll{"myid", "listen", false, false, false, 500, "abc-123-uuid", nullopt})},
      {{"zarn", "poll", "myid", "--session-id="},
       top(Commands::Poll{"myid", "listen", false, false, false, 500, "", nullopt})},
      {{"zarn", "poll", "myid", "--timeout", "0", "--pulse-interval", "30"},
       top(Commands::Poll{"myid", "listen", false, false, false, 0, nullopt, 30})},
      {{"zarn", "poll", "myid", "--timeout", "+7"},
       top(Commands::Poll{"myid", "listen", false, false, false, 7, nullopt, nullopt})},
      {{"zarn", "poll", "myid", "--timeout=18446744073709551615"},
       top(Commands::Poll{"myid", "listen", false, false, false, 18446744073709551615u, nullopt, nullopt})},
      {{"zarn", "send", "target", "from"}, top(Commands::Send{"target", "from", nullopt, false})},
      {{"zarn", "send", "target"}, top(Commands::Send{"target", nullopt, nullopt, false})},
      {{"zarn", "send", "target", "--reply-to", "myid"}, top(Commands::Send{"target", nullopt, "myid", false})},
      {{"zarn", "send", "target", "from", "--deferred"}, top(Commands::Send{"target", "from", nullopt, true})},
      {{"zarn", "deliver", "target", "from"}, top(Commands::Send{"target", "from", nullopt, false})},
      {{"zarn", "ring", "target", "from"}, top(Commands::Ring{"target", "from"})},
      {{"zarn", "ring", "target"}, top(Commands::Ring{"target", nullopt})},
      {{"zarn", "ask", "target", "from"}, top(Commands::Ring{"target", "from"})},
      {{"zarn", "list"}, top(Commands::List{false})},
      {{"zarn", "list", "--online"}, top(Commands::List{true})},
      {{"zarn", "whoami"}, top(Commands::Whoami{})},
      {{"zarn", "stop", "myid"}, top(Commands::Stop{"myid", false})},
      {{"zarn", "stop", "--all"}, top(Commands::Stop{nullopt, true})},
      {{"zarn", "cleanup-session"}, top(Commands::CleanupSession{nullopt})},
      {{"zarn", "cleanup-session", "sess123"}, top(Commands::CleanupSession{"sess123"})},
      {{"zarn", "gsd-setup"}, top(Commands::GsdSetup{})},
      {{"zarn", "reboot"}, top(Commands::Reboot{nullopt})},
      {{"zarn", "reboot", "myid"}, top(Commands::Reboot{"myid"})},
      {{"zarn", "signoff", "myid"}, top(Commands::Signoff{"myid", nullopt})},
      {{"zarn", "stash", "myid"}, top(Commands::Stash{"myid", nullopt})},
      {{"zarn", "stash", "myid", "has_psyche"}, top(Commands::Stash{"myid", "has_psyche"})},
      {{"zarn", "reply", "sender", "myid"}, top(Commands::Reply{"sender", "myid"})},
      {{"zarn", "session-resume"}, top(Commands::SessionResume{})},
      {{"zarn", "plugin-session-start"}, top(Commands::PluginSessionStart{})},
      {{"/usr/local/bin/zarn", "send", "-", "--reply-to", "-"}, top(Commands::Send{"-", nullopt, "-", false})},
  });
}

// Covers the alarm, the hooks, the wrappers and the upkeep commands. Words that fill neighbouring
// fields differ from each other, as in "u", "s", "p", so that two swapped fields would show.
HARNESS_CASE(alarm_hook_wrapper_and_maintenance_commands_parse) {
  // For new-alarm the place of an option decides its meaning. In "me 5m --message-file body.txt
  // wake" it names the file and the message is "wake"; after "wake" the same two words are part of
  // the message and the file stays nullopt. The generation 4294967295 is the largest 32-bit value;
  // the next number is refused in command_failures.
  check_accepted({
      {{"zarn", "new-alarm", "me", "5m"}, top(Commands::NewAlarm{"me", "5m", nullopt, {}})},
      {{"zarn", "new-alarm", "me", "5m", "wake", "up", "now"},
       top(Commands::NewAlarm{"me", "5m", nullopt, Strings{"wake", "up", "now"}})},
      {{"zarn", "new-alarm", "me", "5m", "--message-file", "body.txt", "wake"},
       top(Commands::NewAlarm{"me", "5m", "body.txt", Strings{"wake"}})},
      {{"zarn", "new-alarm", "--message-file=body.txt", "me", "5m"},
       top(Commands::NewAlarm{"me", "5m", "body.txt", {}})},
      // After the first message word every word is one more message word.
      {{"zarn", "new-alarm", "me", "5m", "wake", "--message-file", "body.txt", "-h", "--"},
       top(Commands::NewAlarm{"me", "5m", nullopt, Strings{"wake", "--message-file", "body.txt", "-h", "--"}})},
      {{"zarn", "hook-subagent-start"}, top(Commands::HookSubagentStart{})},
      {{"zarn", "hook-subagent-stop"}, top(Commands::HookSubagentStop{})},
      {{"zarn", "list-working"}, top(Commands::ListWorking{nullopt})},
      {{"zarn", "list-working", "me"}, top(Commands::ListWorking{"me"})},
      {{"zarn", "_psyche-wrapper", "me", "60", "4294967295", "sess"},
       top(Commands::PsycheWrapper{"me", 60, 4294967295u, "sess"})},
      {{"zarn", "_psyche-wrapper", "me", "+0", "+3", "sess"}, top(Commands::PsycheWrapper{"me", 0, 3, "sess"})},
      {{"zarn", "_spine-wrapper", "s", "t"}, top(Commands::SpineWrapper{"s", "t"})},
      {{"zarn", "_touch-wrapper", "s", "t"}, top(Commands::TouchWrapper{"s", "t"})},
      {{"zarn", "hook-check"}, top(Commands::HookCheck{})},
      {{"zarn", "hook-idle"}, top(Commands::HookIdle{})},
      {{"zarn", "hook-prompt"}, top(Commands::HookPrompt{})},
      {{"zarn", "doctor"}, top(Commands::Doctor{false})},
      {{"zarn", "doctor", "--fix"}, top(Commands::Doctor{true})},
      {{"zarn", "_echo-commune", "u", "s", "p"}, top(Commands::EchoCommune{"u", "s", "p"})},
  });
}

// Covers the commands below "live". Some share a name with a top-level command but have fields of
// their own: live list has no switch, and live signoff takes a message.
HARNESS_CASE(live_commands_parse) {
  // No default period is filled in, so a start or revive without one gives nullopt. The short
  // option takes its value as the next word, joined on as in "-mbye", or after an equals sign,
  // where "-m=" gives an empty text. In context-save and amend-signoff the first word after the id
  // opens the free text, and later words such as "-b" or "--help" are then kept as text.
  check_accepted({
      {{"zarn", "live", "start", "waffle"}, live(LiveCommands::Start{"waffle", nullopt})},
      {{"zarn", "live", "start", "waffle", "--period", "600"}, live(LiveCommands::Start{"waffle", 600})},
      {{"zarn", "live", "start", "--period=600", "waffle"}, live(LiveCommands::Start{"waffle", 600})},
      {{"zarn", "live", "stop", "myid"}, live(LiveCommands::Stop{"myid", false})},
      {{"zarn", "live", "stop", "--all"}, live(LiveCommands::Stop{nullopt, true})},
      {{"zarn", "live", "list"}, live(LiveCommands::List{})},
      {{"zarn", "live", "commune"}, live(LiveCommands::Commune{nullopt})},
      {{"zarn", "live", "commune", "selfid"}, live(LiveCommands::Commune{"selfid"})},
      {{"zarn", "live", "pulse-wait", "120"}, live(LiveCommands::PulseWait{120})},
      {{"zarn", "live", "list-psyches"}, live(LiveCommands::ListPsyches{})},
      {{"zarn", "live", "context-save", "selfid", "summary", "text"},
       live(LiveCommands::ContextSave{"selfid", Strings{"summary", "text"}})},
      {{"zarn", "live", "context-save", "selfid"}, live(LiveCommands::ContextSave{"selfid", {}})},
      {{"zarn", "live", "context-save", "selfid", "a", "-b", "--help"},
       live(LiveCommands::ContextSave{"selfid", Strings{"a", "-b", "--help"}})},
      {{"zarn", "live", "psyche-download", "selfid"}, live(LiveCommands::PsycheDownload{"selfid"})},
      {{"zarn", "live", "psyche-download"}, live(LiveCommands::PsycheDownload{nullopt})},
      {{"zarn", "live", "clear-psyche", "selfid"}, live(LiveCommands::ClearPsyche{"selfid"})},
      {{"zarn", "live", "clear-psyche"}, live(LiveCommands::ClearPsyche{nullopt})},
      {{"zarn", "live", "revive", "myid"}, live(LiveCommands::Revive{"myid", nullopt})},
      {{"zarn", "live", "revive", "myid", "--period", "300"}, live(LiveCommands::Revive{"myid", 300})},
      {{"zarn", "live", "boot-spine", "b"}, live(LiveCommands::BootSpine{"b"})},
      {{"zarn", "live", "signoff", "x"}, live(LiveCommands::Signoff{"x", nullopt, nullopt})},
      {{"zarn", "live", "signoff", "x", "yes", "-m", "bye"}, live(LiveCommands::Signoff{"x", "yes", "bye"})},
      {{"zarn", "live", "signoff", "x", "--message", "bye"}, live(LiveCommands::Signoff{"x", nullopt, "bye"})},
      {{"zarn", "live", "signoff", "-mbye", "x"}, live(LiveCommands::Signoff{"x", nullopt, "bye"})},
      {{"zarn", "live", "signoff", "x", "-m="}, live(LiveCommands::Signoff{"x", nullopt, ""})},
      {{"zarn", "live", "amend-signoff", "brindle", "extra", "work", "done"},
       live(LiveCommands::AmendSignoff{"brindle", Strings{"extra", "work", "done"}})},
      {{"zarn", "live", "amend-signoff", "brindle", "extra", "-x", "--y=z"},
       live(LiveCommands::AmendSignoff{"brindle", Strings{"extra", "-x", "--y=z"}})},
      {{"zarn", "live", "amend-signoff", "brindle"}, live(LiveCommands::AmendSignoff{"brindle", {}})},
  });
}

// "--" alone is a word: the command line is not bare, and since every later
// word would be a plain value, it names no command.
HARNESS_CASE(end_of_options_alone_names_no_command) { check_accepted({{{"zarn", "--"}, Cli{}}}); }

// Covers what ends a parse at the top level, requests included: plain "zarn" asks for help by
// being bare, while "zarn help" and "zarn -h" ask for it by name and have another kind.
HARNESS_CASE(root_failures) {
  // The first word is taken as the program's name, so {"help"} alone is a bare command line and
  // not a request. Names must match in full and in case: "sen" and "Send" are unknown. "-V" before
  // "foobar" wins, as it is met first, but after "send" it is unexpected because only the root has
  // it. After "--" the word "send" is a plain value, which the root does not take.
  check_refused({
      {{}, K::HelpOnBareCommand},
      {{"zarn"}, K::HelpOnBareCommand},
      {{"help"}, K::HelpOnBareCommand},
      {{"zarn", "foobar"}, K::UnknownSubcommand},
      {{"zarn", "SEND"}, K::UnknownSubcommand},
      {{"zarn", "sen"}, K::UnknownSubcommand},
      {{"zarn", "Send"}, K::UnknownSubcommand},
      {{"zarn", "--version"}, K::VersionRequested},
      {{"zarn", "-V"}, K::VersionRequested},
      {{"zarn", "-V", "foobar"}, K::VersionRequested},
      {{"zarn", "send", "-V"}, K::UnexpectedArgument},
      {{"zarn", "-h"}, K::HelpRequested},
      {{"zarn", "--help"}, K::HelpRequested},
      {{"zarn", "help"}, K::HelpRequested},
      {{"zarn", "help", "send"}, K::HelpRequested},
      {{"zarn", "help", "live", "start"}, K::HelpRequested},
      {{"zarn", "help", "deliver"}, K::HelpRequested},
      {{"zarn", "help", "foobar"}, K::UnknownSubcommand},
      {{"zarn", "help", "live", "setup"}, K::UnknownSubcommand},
      {{"zarn", "send", "--help"}, K::HelpRequested},
      {{"zarn", "--", "send"}, K::UnexpectedArgument},
      {{"zarn", "--bogus"}, K::UnexpectedArgument},
      {{"zarn", "--bogus", "send", "t"}, K::UnexpectedArgument},
  });
}

// Covers the ways a top-level command can be refused once its name is known. Several rows differ
// by one detail from a row accepted above and so mark the exact border between the two.
HARNESS_CASE(command_failures) {
  // A negative number shows why the spelling matters: in "--timeout -7" the second word looks like
  // an option and is unexpected, while in "--timeout=-7" it is a value, and a bad one.
  // 18446744073709551616 and 4294967296 are one more than their fields can hold. "--timeout
  // --setup" lacks a value, as the switch is not taken for one. "-x" after "new-alarm a b" is
  // still read as an option, because no message word has come yet.
  check_refused({
      {{"zarn", "send"}, K::MissingArgument},
      {{"zarn", "setup"}, K::MissingArgument},
      {{"zarn", "reply"}, K::MissingArgument},
      {{"zarn", "signoff"}, K::MissingArgument},
      {{"zarn", "setup", "a", "b", "c"}, K::UnexpectedArgument},
      {{"zarn", "send", "target", "--from", "x"}, K::UnexpectedArgument},
      {{"zarn", "poll", "myid", "--mode", "wait"}, K::UnexpectedArgument},
      {{"zarn", "whoami", "x"}, K::UnexpectedArgument},
      {{"zarn", "hook-idle", "x"}, K::UnexpectedArgument},
      {{"zarn", "session-resume", "x"}, K::UnexpectedArgument},
      {{"zarn", "poll", "myid", "--timeout", "abc"}, K::BadValue},
      {{"zarn", "poll", "myid", "--timeout", "-7"}, K::UnexpectedArgument},
      {{"zarn", "poll", "myid", "--timeout=-7"}, K::BadValue},
      {{"zarn", "poll", "myid", "--timeout="}, K::BadValue},
      {{"zarn", "poll", "myid", "--timeout", "18446744073709551616"}, K::BadValue},
      {{"zarn", "poll", "myid", "--pulse-interval", "1.5"}, K::BadValue},
      {{"zarn", "poll", "myid", "--timeout"}, K::MissingValue},
      {{"zarn", "poll", "myid", "--timeout", "--setup"}, K::MissingValue},
      {{"zarn", "poll", "myid", "--setup", "--setup"}, K::RepeatedArgument},
      {{"zarn", "poll", "myid", "--timeout", "1", "--timeout", "2"}, K::RepeatedArgument},
      {{"zarn", "poll", "myid", "--live=true"}, K::UnexpectedValue},
      {{"zarn", "doctor", "--fix=x"}, K::UnexpectedValue},
      {{"zarn", "doctor", "--fix", "--fix"}, K::RepeatedArgument},
      {{"zarn", "new-alarm", "a"}, K::MissingArgument},
      {{"zarn", "new-alarm", "a", "b", "--message-file"}, K::MissingValue},
      {{"zarn", "new-alarm", "a", "b", "--message-file", "x", "--message-file", "y"}, K::RepeatedArgument},
      {{"zarn", "new-alarm", "a", "b", "-x"}, K::UnexpectedArgument},
      {{"zarn", "new-alarm", "a", "b", "--help"}, K::HelpRequested},
      {{"zarn", "_psyche-wrapper", "me", "60", "4294967296", "s"}, K::BadValue},
      {{"zarn", "_psyche-wrapper", "me", "sixty", "1", "s"}, K::BadValue},
      {{"zarn", "_psyche-wrapper", "me", "60", "1"}, K::MissingArgument},
      {{"zarn", "_spine-wrapper", "a", "b", "c"}, K::UnexpectedArgument},
      {{"zarn", "_echo-commune", "a", "b"}, K::MissingArgument},
  });
}

// Covers the same kinds of failure one level down, where "live" acts as a command that must have a
// subcommand of its own.
HARNESS_CASE(live_failures) {
  // "live" alone shows help, but "live --" is an error, whereas "zarn --" is accepted with no
  // command. Top-level names such as "setup" are unknown here. "-m" and "--message" are one
  // option, so giving both is a repeat. In "context-save a --help" the "a" is the id and the free
  // text has not begun, so this is still a request for help.
  check_refused({
      {{"zarn", "live"}, K::HelpOnBareCommand},
      // "--" is a word, so `live` is not bare; it still needs its subcommand.
      {{"zarn", "live", "--"}, K::NoSubcommand},
      {{"zarn", "live", "setup"}, K::UnknownSubcommand},
      {{"zarn", "live", "foobar"}, K::UnknownSubcommand},
      {{"zarn", "live", "--all"}, K::UnexpectedArgument},
      {{"zarn", "live", "-h"}, K::HelpRequested},
      {{"zarn", "live", "help", "start"}, K::HelpRequested},
      {{"zarn", "live", "start"}, K::MissingArgument},
      {{"zarn", "live", "pulse-wait"}, K::MissingArgument},
      {{"zarn", "live", "signoff"}, K::MissingArgument},
      {{"zarn", "live", "start", "a", "--period", "abc"}, K::BadValue},
      {{"zarn", "live", "pulse-wait", "abc"}, K::BadValue},
      {{"zarn", "live", "start", "a", "--period"}, K::MissingValue},
      {{"zarn", "live", "signoff", "a", "-m"}, K::MissingValue},
      {{"zarn", "live", "stop", "--all", "--all"}, K::RepeatedArgument},
      {{"zarn", "live", "start", "a", "--period", "1", "--period", "2"}, K::RepeatedArgument},
      {{"zarn", "live", "signoff", "a", "-m", "x", "--message", "y"}, K::RepeatedArgument},
      {{"zarn", "live", "start", "a", "b"}, K::UnexpectedArgument},
      {{"zarn", "live", "signoff", "a", "b", "c"}, K::UnexpectedArgument},
      {{"zarn", "live", "amend-signoff", "a", "-x"}, K::UnexpectedArgument},
      {{"zarn", "live", "context-save", "a", "--help"}, K::HelpRequested},
  });
}

HARNESS_CASE(requests_carry_the_text_to_show) {
  // The version comes back as an error that carries the text, so the caller decides where to print
  // it.
  const zarn::cmdline::Result<Cli> version = zarn::cli::parse_cli({"zarn", "--version"});
  // error() may be read only when there is no value, so each result in this case is required to
  // have failed first.
  HARNESS_REQUIRE(!version.ok());
  // The version number is written out here and below, so a new version of the program changes both
  // checks. The text ends with its own newline.
  HARNESS_CHECK(version.error().message() == "zarn 1.9.3\n");
  // A request renders as its message.
  HARNESS_CHECK(version.error().render() == "zarn 1.9.3\n");
  // The program is named by the last component of argv[0].
  const zarn::cmdline::Result<Cli> named = zarn::cli::parse_cli({"/opt/tools/zarn-dev", "-V"});
  HARNESS_REQUIRE(!named.ok());
  // The directories are dropped and the rest is kept whole: "/opt/tools/zarn-dev" gives
  // "zarn-dev", not the built-in name.
  HARNESS_CHECK(named.error().message() == "zarn-dev 1.9.3\n");
  // The help of the named subcommand.
  const zarn::cmdline::Result<Cli> help = zarn::cli::parse_cli({"zarn", "help", "live", "start"});
  HARNESS_REQUIRE(!help.ok());
  // Only the start of the help is compared, enough to tell that it belongs to "live start"; its
  // list of options may change without touching this case.
  const std::string_view start = "Start a live agent\n\nUsage: zarn live start";
  // substr cuts at the end of a shorter text instead of failing, so a message that is too short
  // simply compares unequal.
  HARNESS_CHECK(std::string_view(help.error().message()).substr(0, start.size()) == start);
}

HARNESS_CASE(a_user_error_renders_with_the_usage_of_its_command) {
  // No command was recognized, so the usage line expected below is that of the root.
  const zarn::cmdline::Result<Cli> unknown = zarn::cli::parse_cli({"zarn", "foobar"});
  HARNESS_REQUIRE(!unknown.ok());
  // Compared in full, with its blank lines and the newline at the end. Unlike a request, an error
  // gets the "error: " prefix, a usage line and the hint about '--help'.
  HARNESS_CHECK(unknown.error().render() == R"(error: the subcommand 'foobar' wasn't recognized

Usage: zarn [OPTIONS] <COMMAND>

For more information, try '--help'.
)");
  // Here two names were recognized before the failure, so the usage is that of "zarn live start"
  // and not of "zarn" or "zarn live".
  const zarn::cmdline::Result<Cli> missing = zarn::cli::parse_cli({"zarn", "live", "start"});
  HARNESS_REQUIRE(!missing.ok());
  // The parser names the argument as the usage line does, "<ID>". The extraction from hand-built
  // matches reports the same gap with the plain field id, "id", so the two texts are not
  // interchangeable.
  HARNESS_CHECK(missing.error().render() == R"(error: the following required argument was not provided: <ID>

Usage: zarn live start [OPTIONS] <ID>

For more information, try '--help'.
)");
}

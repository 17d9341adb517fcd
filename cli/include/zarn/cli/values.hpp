// The typed values of a parsed zarn command line: `Cli`, which holds an
// optional `Commands`, whose `Live` variant nests a `LiveCommands`
// (zarn/cli/live_commands.hpp).
//
// Every variant is a plain struct that owns all of its text, compares with
// `==`, knows its own variant name (`name`) and declares its command once, in
// `declare()` (zarn/cmdline/declaration.hpp): name, about text, aliases, hidden
// state and each argument bound to the member that receives it. The command
// tree, extraction and `visit_fields(value, visitor)`, which calls
// `visitor(field_name, field_value)` once per field, all follow that
// declaration, in its order. The variant index of `Commands::value` and
// `LiveCommands::value` is the command's tag; adding a command is adding its
// struct and naming it in `Variant`.
#pragma once

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "zarn/cmdline/declaration.hpp"
#include "zarn/cli/live_commands.hpp"
#include "zarn/cmdline/result.hpp"

namespace zarn::cmdline {
// The functions below take a `CommandBuilder` by value and `Matches` by reference, and a function
// declaration may do both with incomplete types. Code that defines or calls those functions needs
// the full definitions.
class CommandBuilder;
class Matches;
}  // namespace zarn::cmdline

namespace zarn::cli {

// Default construction selects the first alternative, `Setup` with empty strings, so a fresh
// `Commands` looks like a real command with tag 0. Where "no command" must be expressible, wrap it
// in an optional as `Cli` does.
struct Commands {
  // ---- Perches and messaging --------------------------------------------------

  struct Setup {
    // The name used in rendering; the word typed on the command line is given separately in
    // `declare()`, here "setup". Being static, it takes no part in `==` and adds nothing to the
    // size of the variant.
    static constexpr std::string_view name = "Setup";
    std::string id;
    // A parsed command without this word gets "listen" from the declaration, while a `Setup` built
    // in code keeps an empty mode. The declaration lists no permitted values, so code that reads
    // the mode must handle other text.
    std::string mode;
    bool operator==(const Setup&) const = default;

    // Positional words are assigned in the order listed here: `zarn setup p1 other` gives id "p1"
    // and mode "other". Both are text, so swapping the two entries would still compile and would
    // exchange their meaning.
    static constexpr auto declare() {
      return cmdline::command<Setup>("setup").about("Register a perch (listener inbox)").fields(
          cmdline::positional(&Setup::id, "id").placeholder("ID"),
          cmdline::positional(&Setup::mode, "mode").placeholder("MODE").default_value("listen"));
    }
  };

  struct Poll {
    static constexpr std::string_view name = "Poll";
    std::string id;
    std::string mode;
    // For the three flags, not given and false are the same state, so they need no optional. The
    // declaration does not tie them to each other, and several may be true at once.
    bool setup = false;
    bool live = false;
    bool psyche = false;
    // Zero applies to a value built in code; parsing without `--timeout` stores the declared 500.
    // A hand-built `Poll` therefore equals a parsed one only after both `mode` and `timeout` have
    // been set.
    std::uint64_t timeout = 0;
    std::optional<std::string> session_id;
    // Absence is kept apart from zero: without the option this is empty, while `--pulse-interval
    // 0` is a present value of 0. Test for presence before using the number.
    std::optional<std::uint64_t> pulse_interval;
    bool operator==(const Poll&) const = default;

    // The second argument of an entry is the field name handed to visitors, and `long_name` is the
    // spelling typed by the user. So `session_id` is rendered with an underscore but typed as
    // `--session-id`, and renaming one leaves the other as it was. The default "500" is written as
    // text although the member is a number.
    static constexpr auto declare() {
      return cmdline::command<Poll>("poll").about("Poll for incoming messages").fields(
          cmdline::positional(&Poll::id, "id").placeholder("ID"),
          cmdline::positional(&Poll::mode, "mode").placeholder("MODE").default_value("listen"),
          cmdline::flag(&Poll::setup, "setup").long_name("setup").placeholder("SETUP"),
          cmdline::flag(&Poll::live, "live").long_name("live").placeholder("LIVE"),
          cmdline::flag(&Poll::psyche, "psyche").long_name("psyche").placeholder("PSYCHE"),
          cmdline::option(&Poll::timeout, "timeout").long_name("timeout").placeholder("TIMEOUT")
              .default_value("500").help("TCP accept timeout in milliseconds (default: 500)"),
          cmdline::option(&Poll::session_id, "session_id").long_name("session-id").placeholder("SESSION_ID")
              .help("Use this session ID instead of generating one (accepts Claude Code UUID)"),
          cmdline::option(&Poll::pulse_interval, "pulse_interval").long_name("pulse-interval")
              .placeholder("PULSE_INTERVAL")
              .help("Pulse interval in seconds. Emit PULSE_TRIGGER and exit after this many seconds with no message"));
    }
  };

  struct Send {
    static constexpr std::string_view name = "Send";
    std::string target;
    std::optional<std::string> from;
    std::optional<std::string> reply_to;
    bool deferred = false;
    bool operator==(const Send&) const = default;

    // `zarn send p1 p2 --deferred` renders as `Send { target: "p1", from: Some("p2"), reply_to:
    // None, deferred: true }`. The alias leads to the same struct, which has no member for the
    // word typed, so later code cannot tell `deliver` from `send`.
    static constexpr auto declare() {
      return cmdline::command<Send>("send")
          .about("Send a message to a target perch (fire-and-forget)")
          .alias("deliver")
          .fields(cmdline::positional(&Send::target, "target").placeholder("TARGET"),
                  cmdline::positional(&Send::from, "from").placeholder("FROM"),
                  cmdline::option(&Send::reply_to, "reply_to").long_name("reply-to").placeholder("REPLY_TO")
                      .help("Reply to a sender (formerly standalone reply command)"),
                  cmdline::flag(&Send::deferred, "deferred").long_name("deferred").placeholder("DEFERRED")
                      .help("Deferred delivery: spool only, no TCP wake. Hooks deliver on natural cadence"));
    }
  };

  struct Ring {
    static constexpr std::string_view name = "Ring";
    std::string target;
    std::optional<std::string> from;
    bool operator==(const Ring&) const = default;

    // The about text spells out the alias by hand, so a change to `.alias(...)` needs the same
    // change in the text.
    static constexpr auto declare() {
      return cmdline::command<Ring>("ring")
          .about("Send a message and wait for reply (alias: ask)")
          .alias("ask")
          .fields(cmdline::positional(&Ring::target, "target").placeholder("TARGET"),
                  cmdline::positional(&Ring::from, "from").placeholder("FROM"));
    }
  };

  struct List {
    static constexpr std::string_view name = "List";
    bool online = false;
    bool operator==(const List&) const = default;

    static constexpr auto declare() {
      return cmdline::command<List>("list").about("List active perches").fields(
          cmdline::flag(&List::online, "online").long_name("online").placeholder("ONLINE")
              .help("Show only online perches"));
    }
  };

  // With no members, two values always compare equal, and rendering gives the bare word `Whoami`
  // without braces. A command without arguments leaves out `.fields(...)` in its declaration.
  struct Whoami {
    static constexpr std::string_view name = "Whoami";
    bool operator==(const Whoami&) const = default;

    static constexpr auto declare() {
      return cmdline::command<Whoami>("whoami").about("Identify which active perch belongs to this session");
    }
  };

  // Neither member excludes or requires the other in the declaration: a parsed value may hold an
  // id, the flag, both or neither. The code that runs the command has to settle each of the four
  // cases.
  struct Stop {
    static constexpr std::string_view name = "Stop";
    std::optional<std::string> id;
    bool all = false;
    bool operator==(const Stop&) const = default;

    static constexpr auto declare() {
      return cmdline::command<Stop>("stop").about("Stop a perch or all perches").fields(
          cmdline::positional(&Stop::id, "id").placeholder("ID"),
          cmdline::flag(&Stop::all, "all").long_name("all").placeholder("ALL"));
    }
  };

  struct CleanupSession {
    static constexpr std::string_view name = "CleanupSession";
    std::optional<std::string> session_id;
    bool operator==(const CleanupSession&) const = default;

    // The typed word is written out here and not derived from the struct's name, so renaming
    // `CleanupSession` would not change what users type.
    static constexpr auto declare() {
      return cmdline::command<CleanupSession>("cleanup-session").about("Clean up a session").fields(
          cmdline::positional(&CleanupSession::session_id, "session_id").placeholder("SESSION_ID"));
    }
  };

  struct GsdSetup {
    static constexpr std::string_view name = "GsdSetup";
    bool operator==(const GsdSetup&) const = default;

    static constexpr auto declare() { return cmdline::command<GsdSetup>("gsd-setup").about("Set up GSD workflow"); }
  };

  struct Reboot {
    static constexpr std::string_view name = "Reboot";
    // An absent id is a valid parse result and differs from an empty string, so check for presence
    // before reading it.
    std::optional<std::string> id;
    bool operator==(const Reboot&) const = default;

    static constexpr auto declare() {
      return cmdline::command<Reboot>("reboot").about("Reboot an agent").fields(
          cmdline::positional(&Reboot::id, "id").placeholder("ID"));
    }
  };

  // Deprecated commands, hidden from help.

  struct Signoff {
    static constexpr std::string_view name = "Signoff";
    std::string id;
    // This is text and not a flag: the second word is kept as typed, and even the word `false`
    // makes the optional non-empty. Code that tests only for presence would treat `false` like
    // `true`.
    std::optional<std::string> has_psyche;
    bool operator==(const Signoff&) const = default;

    static constexpr auto declare() {
      return cmdline::command<Signoff>("signoff").about("Deprecated: use `live signoff` instead").hidden().fields(
          cmdline::positional(&Signoff::id, "id").placeholder("ID"),
          cmdline::positional(&Signoff::has_psyche, "has_psyche").placeholder("HAS_PSYCHE"));
    }
  };

  // The members match those of `Signoff`, but the separate type gives the command its own tag (11
  // against 10) and lets `get_if` tell them apart. Replacing it with an alias of `signoff` would
  // lose that distinction and shift the later tags.
  struct Stash {
    static constexpr std::string_view name = "Stash";
    std::string id;
    std::optional<std::string> has_psyche;
    bool operator==(const Stash&) const = default;

    static constexpr auto declare() {
      return cmdline::command<Stash>("stash").about("Deprecated: use signoff instead").hidden().fields(
          cmdline::positional(&Stash::id, "id").placeholder("ID"),
          cmdline::positional(&Stash::has_psyche, "has_psyche").placeholder("HAS_PSYCHE"));
    }
  };

  struct Reply {
    static constexpr std::string_view name = "Reply";
    std::string sender;
    std::optional<std::string> my_id;
    bool operator==(const Reply&) const = default;

    // Hiding affects the help listing; the command still has its place in `Variant` and still
    // counts as a known name. The sender comes first and the optional own id second, so a lone
    // word is taken as the sender.
    static constexpr auto declare() {
      return cmdline::command<Reply>("reply").about("Deprecated: use `send --reply-to` instead").hidden().fields(
          cmdline::positional(&Reply::sender, "sender").placeholder("SENDER"),
          cmdline::positional(&Reply::my_id, "my_id").placeholder("MY_ID"));
    }
  };

  // Session upkeep.

  struct SessionResume {
    static constexpr std::string_view name = "SessionResume";
    bool operator==(const SessionResume&) const = default;

    static constexpr auto declare() {
      return cmdline::command<SessionResume>("session-resume").about("Resume a session");
    }
  };

  struct PluginSessionStart {
    static constexpr std::string_view name = "PluginSessionStart";
    bool operator==(const PluginSessionStart&) const = default;

    static constexpr auto declare() {
      return cmdline::command<PluginSessionStart>("plugin-session-start")
          .about("Plugin SessionStart hook handler (env var injection + session-resume)");
    }
  };

  // ---- Live agents ------------------------------------------------------------

  // `zarn live` requires one of the live subcommands and answers a bare
  // `zarn live` with its help.
  struct Live {
    static constexpr std::string_view name = "Live";
    // Held by value, so `LiveCommands` must be a complete type here; this is why its header is
    // included and not replaced by a forward declaration.
    LiveCommands command;
    bool operator==(const Live&) const = default;

    // `subcommands` binds the nested choice to one member in place of a list of arguments.
    // Visitors see a single field, `command`, whose value is itself a variant, so rendering nests
    // the inner command between the braces of `Live { command: ... }`.
    static constexpr auto declare() {
      return cmdline::command<Live>("live")
          .subcommand_required()
          .help_if_bare()
          .about("Live agent subcommands")
          .fields(cmdline::subcommands(&Live::command, "command"));
    }
  };

  // ---- Alarms, hooks, wrappers and maintenance --------------------------------
  // The hook handlers and the underscore commands, which the tool starts for
  // itself, are hidden.

  struct NewAlarm {
    static constexpr std::string_view name = "NewAlarm";
    std::string self_id;
    // Kept as unparsed text, so a malformed time is not detected by the type of this member and
    // must be handled where the time is interpreted.
    std::string time_spec;
    // The precedence given in the help text is not applied in this struct: a file and message
    // words can both be present, and the code that runs the alarm has to choose between them.
    std::optional<std::filesystem::path> message_file;
    // Holds one element per word, not one joined string; an empty vector means that no message
    // words were given.
    std::vector<std::string> message;
    bool operator==(const NewAlarm&) const = default;

    // The trailing entry collects the remaining words, so it must stay the last positional. `zarn
    // new-alarm p1 soon wake up` gives self_id "p1", time_spec "soon" and message ["wake", "up"].
    static constexpr auto declare() {
      return cmdline::command<NewAlarm>("new-alarm")
          .about("Schedule a one-shot timed reminder (formerly the live-scoped timed-pulse subcommand; "
                 "relocated under $ZARN because the Self listener owns firing. See Phase 18.7)")
          .fields(cmdline::positional(&NewAlarm::self_id, "self_id").placeholder("SELF_ID"),
                  cmdline::positional(&NewAlarm::time_spec, "time_spec").placeholder("TIME_SPEC"),
                  cmdline::option(&NewAlarm::message_file, "message_file").long_name("message-file")
                      .placeholder("MESSAGE_FILE")
                      .help("Optional path to a file whose contents are used as the alarm body. Takes "
                            "precedence over stdin when set. Positional message args still win over both "
                            "(MSYS-safe transports, D-14)"),
                  cmdline::positional(&NewAlarm::message, "message").placeholder("MESSAGE").trailing());
    }
  };

  // The input is described as JSON on stdin, so there is no argument to bind and the value carries
  // nothing beyond its tag.
  struct HookSubagentStart {
    static constexpr std::string_view name = "HookSubagentStart";
    bool operator==(const HookSubagentStart&) const = default;

    static constexpr auto declare() {
      return cmdline::command<HookSubagentStart>("hook-subagent-start")
          .about("Hidden: SubagentStart hook handler (reads stdin JSON)")
          .hidden();
    }
  };

  struct HookSubagentStop {
    static constexpr std::string_view name = "HookSubagentStop";
    bool operator==(const HookSubagentStop&) const = default;

    static constexpr auto declare() {
      return cmdline::command<HookSubagentStop>("hook-subagent-stop")
          .about("Hidden: SubagentStop hook handler (reads stdin JSON)")
          .hidden();
    }
  };

  struct ListWorking {
    static constexpr std::string_view name = "ListWorking";
    std::optional<std::string> self_id;
    bool operator==(const ListWorking&) const = default;

    static constexpr auto declare() {
      return cmdline::command<ListWorking>("list-working").about("List active working perches").fields(
          cmdline::positional(&ListWorking::self_id, "self_id").placeholder("SELF_ID"));
    }
  };

  // The four values are positional, so whatever starts this command must pass them in the declared
  // order: id, period, generation field `gen`, session name. The two middle words must be numbers
  // that fit 64 and 32 unsigned bits.
  struct PsycheWrapper {
    static constexpr std::string_view name = "PsycheWrapper";
    std::string self_id;
    std::uint64_t period = 0;
    std::uint32_t gen = 0;
    std::string session_name;
    bool operator==(const PsycheWrapper&) const = default;

    static constexpr auto declare() {
      return cmdline::command<PsycheWrapper>("_psyche-wrapper")
          .about("Hidden: Psyche wrapper loop (spawned by live start)")
          .hidden()
          .fields(cmdline::positional(&PsycheWrapper::self_id, "self_id").placeholder("SELF_ID"),
                  cmdline::positional(&PsycheWrapper::period, "period").placeholder("PERIOD"),
                  cmdline::positional(&PsycheWrapper::gen, "gen").placeholder("GEN"),
                  cmdline::positional(&PsycheWrapper::session_name, "session_name").placeholder("SESSION_NAME"));
    }
  };

  // Both ids are plain text, so a caller that passes them in the wrong order gets a valid value
  // with the ids exchanged and no parse error.
  struct SpineWrapper {
    static constexpr std::string_view name = "SpineWrapper";
    std::string spine_id;
    std::string touch_id;
    bool operator==(const SpineWrapper&) const = default;

    static constexpr auto declare() {
      return cmdline::command<SpineWrapper>("_spine-wrapper")
          .about("Hidden: Spine wrapper loop (spawned by boot-spine)")
          .hidden()
          .fields(cmdline::positional(&SpineWrapper::spine_id, "spine_id").placeholder("SPINE_ID"),
                  cmdline::positional(&SpineWrapper::touch_id, "touch_id").placeholder("TOUCH_ID"));
    }
  };

  // Same members in the same order as `SpineWrapper`, which lets one pair of ids be passed on
  // unchanged; keep both declarations in step if that order changes.
  struct TouchWrapper {
    static constexpr std::string_view name = "TouchWrapper";
    std::string spine_id;
    std::string touch_id;
    bool operator==(const TouchWrapper&) const = default;

    static constexpr auto declare() {
      return cmdline::command<TouchWrapper>("_touch-wrapper")
          .about("Hidden: Touch health-check loop (spawned by Spine wrapper)")
          .hidden()
          .fields(cmdline::positional(&TouchWrapper::spine_id, "spine_id").placeholder("SPINE_ID"),
                  cmdline::positional(&TouchWrapper::touch_id, "touch_id").placeholder("TOUCH_ID"));
    }
  };

  struct HookCheck {
    static constexpr std::string_view name = "HookCheck";
    bool operator==(const HookCheck&) const = default;

    static constexpr auto declare() {
      return cmdline::command<HookCheck>("hook-check")
          .about("Hidden: PreToolUse hook handler (reads stdin JSON)")
          .hidden();
    }
  };

  struct HookIdle {
    static constexpr std::string_view name = "HookIdle";
    bool operator==(const HookIdle&) const = default;

    static constexpr auto declare() {
      return cmdline::command<HookIdle>("hook-idle")
          .about("Hidden: Notification|idle_prompt hook handler (reads stdin JSON)")
          .hidden();
    }
  };

  struct HookPrompt {
    static constexpr std::string_view name = "HookPrompt";
    bool operator==(const HookPrompt&) const = default;

    static constexpr auto declare() {
      return cmdline::command<HookPrompt>("hook-prompt")
          .about("Hidden: UserPromptSubmit hook handler (reads stdin JSON)")
          .hidden();
    }
  };

  struct Doctor {
    static constexpr std::string_view name = "Doctor";
    // `zarn doctor --fix` renders as `Doctor { fix: true }`; without the flag the value equals
    // `Doctor{}`.
    bool fix = false;
    bool operator==(const Doctor&) const = default;

    static constexpr auto declare() {
      return cmdline::command<Doctor>("doctor").about("Run diagnostic checks on zarn/qpl health").fields(
          cmdline::flag(&Doctor::fix, "fix").long_name("fix").placeholder("FIX")
              .help("Auto-fix issues (clean stale perches, registry entries)"));
    }
  };

  struct EchoCommune {
    static constexpr std::string_view name = "EchoCommune";
    std::string session_uuid;
    std::string self_id;
    std::string psyche_id;
    bool operator==(const EchoCommune&) const = default;

    // The leading underscore is part of the command name, and code that starts the command must
    // include it. Three text ids in a row mean that a changed order here would go unnoticed by the
    // types.
    static constexpr auto declare() {
      return cmdline::command<EchoCommune>("_echo-commune")
          .about("Hidden: Echo commune handler (spawned by Stop hook)")
          .hidden()
          .fields(cmdline::positional(&EchoCommune::session_uuid, "session_uuid").placeholder("SESSION_UUID"),
                  cmdline::positional(&EchoCommune::self_id, "self_id").placeholder("SELF_ID"),
                  cmdline::positional(&EchoCommune::psyche_id, "psyche_id").placeholder("PSYCHE_ID"));
    }
  };

  // The order of the subcommands, and each one's tag.
  using Variant = std::variant<Setup, Poll, Send, Ring, List, Whoami, Stop, CleanupSession, GsdSetup,
                               Reboot, Signoff, Stash, Reply, SessionResume, PluginSessionStart, Live,
                               NewAlarm, HookSubagentStart, HookSubagentStop, ListWorking,
                               PsycheWrapper, SpineWrapper, TouchWrapper, HookCheck, HookIdle,
                               HookPrompt, Doctor, EchoCommune>;
  // Tags count from 0, so `Setup` is 0, `Live` is 15 and `EchoCommune` is 27. Inserting a type in
  // the middle shifts the tags after it; appending one leaves the existing tags alone.
  Variant value;

  // Returns null when another alternative is held. The pointer refers into this object and is
  // invalid once `value` changes alternative or the object is destroyed. `T` must appear exactly
  // once in `Variant`, or the call does not compile.
  template <class T> const T* get_if() const { return std::get_if<T>(&value); }
  std::size_t tag() const { return value.index(); }
  bool operator==(const Commands&) const = default;

  // True exactly for the 28 subcommand names (not aliases), compared byte for
  // byte. Allocates nothing.
  static bool is_known_name(std::string_view name);
  // Declares the 28 top-level subcommands on `root`, in tag order, and returns it.
  static zarn::cmdline::CommandBuilder add_subcommands(zarn::cmdline::CommandBuilder root);
  // Takes the chosen subcommand out of the root's match result and extracts
  // its variant; the first missing field, a missing subcommand or an unknown
  // name fails.
  static zarn::cmdline::Result<Commands> from_matches(zarn::cmdline::Matches& matches);
};

// Each variant's fields, in declaration order, as `visit_fields(value,
// visitor)` calls them.
using zarn::cmdline::visit_fields;

struct Cli {
  // Empty means that no known subcommand was matched, a state that `Commands` cannot express by
  // itself. Check it before dereferencing, even after a successful parse.
  std::optional<Commands> command;
  bool operator==(const Cli&) const = default;

  // A `Cli` whose command is extracted when the root's match result holds a
  // subcommand with a known name, and absent otherwise (the match result is
  // then left as it was). An extraction failure is returned unchanged.
  static zarn::cmdline::Result<Cli> from_matches(zarn::cmdline::Matches& matches);
};

}  // namespace zarn::cli

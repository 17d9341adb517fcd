// The perch and messaging commands, tags 0 to 14 of `Commands`: registering and
// polling perches, sending and ringing, listing and stopping them, and session
// upkeep. `signoff`, `stash` and `reply` are deprecated and hidden; aliases are
// hidden aliases.
#include "cli/grammar_parts.hpp"

namespace cli::grammar {

using cmdline::Arg;
using cmdline::Command;
using cmdline::CommandBuilder;
using cmdline::ValueType;

// Declares the first fifteen commands as static constant data and adds them to the root in one
// call at the end. Since their tags start at 0, they must be added to the root before `live` and
// the maintenance commands. An argument's first name identifies it within the program, while
// long_name is what a user types after the dashes, so `session_id` is given as `--session-id`.
// Aliases belong to their command and take up no tag of their own.
CommandBuilder add_messaging_commands(CommandBuilder root) {
  // `setup testid` gives the mode "listen" and `setup testid wait` gives "wait". No set of
  // permitted modes is declared here, so checking the word is left to the code that uses it.
  static constexpr Arg kSetup[] = {
      Arg::positional("id").placeholder("ID").required(),
      Arg::positional("mode").placeholder("MODE").default_value("listen"),
  };
  static constexpr Command kSetupCommand = Command("setup")
      .group("Setup")
      .args(kSetup)
      .about("Register a perch (listener inbox)");

  // The two numbers differ in unit and in what absence means: the timeout is in milliseconds and
  // becomes 500 when left out, while the pulse interval is in seconds and stays unset. The default
  // is written as text and has to be readable as the declared U64 type. The mode is a word by
  // position, whereas setup, live and psyche are flags, as in `poll myid listen --setup --live`.
  static constexpr Arg kPoll[] = {
      Arg::positional("id").placeholder("ID").required(),
      Arg::positional("mode").placeholder("MODE").default_value("listen"),
      Arg::flag("setup").long_name("setup").placeholder("SETUP"),
      Arg::flag("live").long_name("live").placeholder("LIVE"),
      Arg::flag("psyche").long_name("psyche").placeholder("PSYCHE"),
      Arg::option("timeout").long_name("timeout").placeholder("TIMEOUT")
          .value_type(ValueType::U64).default_value("500")
          .help("TCP accept timeout in milliseconds (default: 500)"),
      Arg::option("session_id").long_name("session-id").placeholder("SESSION_ID")
          .help("Use this session ID instead of generating one (accepts Claude Code UUID)"),
      Arg::option("pulse_interval").long_name("pulse-interval").placeholder("PULSE_INTERVAL")
          .value_type(ValueType::U64)
          .help("Pulse interval in seconds. Emit PULSE_TRIGGER and exit after this many seconds with no message"),
  };
  static constexpr Command kPollCommand = Command("poll")
      .group("Poll")
      .args(kPoll)
      .about("Poll for incoming messages");

  // Only the target is required, because the sender can be left out, as in `send target --reply-to
  // myid`, where "myid" goes to reply_to and from stays unset.
  static constexpr Arg kSend[] = {
      Arg::positional("target").placeholder("TARGET").required(),
      Arg::positional("from").placeholder("FROM"),
      Arg::option("reply_to").long_name("reply-to").placeholder("REPLY_TO")
          .help("Reply to a sender (formerly standalone reply command)"),
      Arg::flag("deferred").long_name("deferred").placeholder("DEFERRED")
          .help("Deferred delivery: spool only, no TCP wake. Hooks deliver on natural cadence"),
  };
  // `deliver target from` parses as this same command, with tag 2, so the handling code needs no
  // case for the alias.
  static constexpr Command kSendCommand = Command("send")
      .group("Send")
      .args(kSend)
      .about("Send a message to a target perch (fire-and-forget)")
      .alias("deliver");

  // The same two positionals as `send`, without its options; `ask target from` fills them just as
  // `ring target from` does.
  static constexpr Arg kRing[] = {
      Arg::positional("target").placeholder("TARGET").required(),
      Arg::positional("from").placeholder("FROM"),
  };
  static constexpr Command kRingCommand = Command("ring")
      .group("Ring")
      .args(kRing)
      .about("Send a message and wait for reply (alias: ask)")
      .alias("ask");

  static constexpr Arg kList[] = {
      Arg::flag("online").long_name("online").placeholder("ONLINE").help("Show only online perches"),
  };
  static constexpr Command kListCommand = Command("list")
      .group("List")
      .args(kList)
      .about("List active perches");

  static constexpr Command kWhoamiCommand = Command("whoami")
      .about("Identify which active perch belongs to this session");

  // Both forms, `stop myid` and `stop --all`, must parse, so neither argument can be marked
  // required.
  static constexpr Arg kStop[] = {
      Arg::positional("id").placeholder("ID"),
      Arg::flag("all").long_name("all").placeholder("ALL"),
  };
  static constexpr Command kStopCommand = Command("stop")
      .group("Stop")
      .args(kStop)
      .about("Stop a perch or all perches");

  // With no id, `cleanup-session` still parses and leaves session_id unset, which the handling
  // code must allow for.
  static constexpr Arg kCleanupSession[] = {
      Arg::positional("session_id").placeholder("SESSION_ID"),
  };
  static constexpr Command kCleanupSessionCommand = Command("cleanup-session")
      .group("CleanupSession")
      .args(kCleanupSession)
      .about("Clean up a session");

  static constexpr Command kGsdSetupCommand = Command("gsd-setup")
      .about("Set up GSD workflow");

  static constexpr Arg kReboot[] = {
      Arg::positional("id").placeholder("ID"),
  };
  static constexpr Command kRebootCommand = Command("reboot")
      .group("Reboot")
      .args(kReboot)
      .about("Reboot an agent");

  // This older form has no message option; that exists only on `live signoff`.
  static constexpr Arg kSignoff[] = {
      Arg::positional("id").placeholder("ID").required(),
      Arg::positional("has_psyche").placeholder("HAS_PSYCHE"),
  };
  static constexpr Command kSignoffCommand = Command("signoff")
      .group("Signoff")
      .args(kSignoff)
      .about("Deprecated: use `live signoff` instead")
      .hidden();

  // has_psyche is a positional word and not a flag: in `stash myid has_psyche` the second word is
  // simply the text stored there, and other text would be taken as well.
  static constexpr Arg kStash[] = {
      Arg::positional("id").placeholder("ID").required(),
      Arg::positional("has_psyche").placeholder("HAS_PSYCHE"),
  };
  static constexpr Command kStashCommand = Command("stash")
      .group("Stash")
      .args(kStash)
      .about("Deprecated: use signoff instead")
      .hidden();

  // The sender being answered comes first and the caller's own id second, so `reply sender myid`
  // sets my_id to "myid".
  static constexpr Arg kReply[] = {
      Arg::positional("sender").placeholder("SENDER").required(),
      Arg::positional("my_id").placeholder("MY_ID"),
  };
  static constexpr Command kReplyCommand = Command("reply")
      .group("Reply")
      .args(kReply)
      .about("Deprecated: use `send --reply-to` instead")
      .hidden();

  static constexpr Command kSessionResumeCommand = Command("session-resume")
      .about("Resume a session");

  static constexpr Command kPluginSessionStartCommand = Command("plugin-session-start")
      .about("Plugin SessionStart hook handler (env var injection + session-resume)");

  // In tag order.
  static constexpr const Command* kInOrder[] = {
      &kSetupCommand, &kPollCommand, &kSendCommand, &kRingCommand, &kListCommand, &kWhoamiCommand,
      &kStopCommand, &kCleanupSessionCommand, &kGsdSetupCommand, &kRebootCommand, &kSignoffCommand,
      &kStashCommand, &kReplyCommand, &kSessionResumeCommand, &kPluginSessionStartCommand,
  };
  // These are the first commands on the root, so place and tag are equal: setup is 0, send 2 and
  // plugin-session-start 14. Adding one here also moves `live` and the maintenance commands up by
  // one, so the union has to change with it.
  return root.subcommands(kInOrder);
}

}  // namespace cli::grammar

// The alarm, hook, wrapper and maintenance commands, tags 16 to 27 of
// `Commands`. The hook handlers and the underscore commands (started by the
// tool itself) are hidden; `new-alarm`, `list-working` and `doctor` are shown.
#include "cli/grammar_parts.hpp"

namespace cli::grammar {

using cmdline::Arg;
using cmdline::Command;
using cmdline::CommandBuilder;
using cmdline::ValueType;

// Declares twelve commands as static constant data and adds them to the root in a single call at
// the end. Several are started by hooks or by other zarn processes rather than typed, so their
// argument lists act as a calling convention between processes: whoever starts one must pass the
// same words in the same order. To land on their tags, they have to follow the fifteen messaging
// commands and `live` under the root.
CommandBuilder add_maintenance_commands(CommandBuilder root) {
  // The option between the positionals takes no part in their order, so `new-alarm myid 10m
  // stretch now` gives self_id "myid", time_spec "10m" and the words "stretch" and "now" to the
  // message. The time is plain text to the parser. The precedence told in the help isn't expressed
  // by the declaration, so the code that handles the command has to apply it.
  static constexpr Arg kNewAlarm[] = {
      Arg::positional("self_id").placeholder("SELF_ID").required(),
      Arg::positional("time_spec").placeholder("TIME_SPEC").required(),
      Arg::option("message_file").long_name("message-file").placeholder("MESSAGE_FILE")
          .value_type(ValueType::Path)
          .help("Optional path to a file whose contents are used as the alarm body. Takes precedence "
          "over stdin when set. Positional message args still win over both (MSYS-safe "
          "transports, D-14)"),
      Arg::positional("message").placeholder("MESSAGE").trailing(),
  };
  static constexpr Command kNewAlarmCommand = Command("new-alarm")
      .group("NewAlarm")
      .args(kNewAlarm)
      .about("Schedule a one-shot timed reminder (formerly the live-scoped timed-pulse subcommand; "
             "relocated under $ZARN because the Self listener owns firing. See Phase 18.7)");

  // The input comes as JSON on stdin, so there are no arguments and no group to declare. Hiding a
  // command keeps it out of the help listing, but it must still parse for the hook to start it.
  static constexpr Command kHookSubagentStartCommand = Command("hook-subagent-start")
      .about("Hidden: SubagentStart hook handler (reads stdin JSON)")
      .hidden();

  static constexpr Command kHookSubagentStopCommand = Command("hook-subagent-stop")
      .about("Hidden: SubagentStop hook handler (reads stdin JSON)")
      .hidden();

  static constexpr Arg kListWorking[] = {
      Arg::positional("self_id").placeholder("SELF_ID"),
  };
  static constexpr Command kListWorkingCommand = Command("list-working")
      .group("ListWorking")
      .args(kListWorking)
      .about("List active working perches");

  // All four are required and positional, so the caller must supply each in this order, as in
  // `_psyche-wrapper brindle 600 1 main`. Unlike the optional period of `live start`, this one
  // must be a settled number. The generation is 32 bits wide, at most 4294967295.
  static constexpr Arg kPsycheWrapper[] = {
      Arg::positional("self_id").placeholder("SELF_ID").required(),
      Arg::positional("period").placeholder("PERIOD").value_type(ValueType::U64).required(),
      Arg::positional("gen").placeholder("GEN").value_type(ValueType::U32).required(),
      Arg::positional("session_name").placeholder("SESSION_NAME").required(),
  };
  static constexpr Command kPsycheWrapperCommand = Command("_psyche-wrapper")
      .group("PsycheWrapper")
      .args(kPsycheWrapper)
      .about("Hidden: Psyche wrapper loop (spawned by live start)")
      .hidden();

  // Both ids are plain text, so the parser can't notice them swapped; the spine id comes first,
  // here and in `_touch-wrapper`.
  static constexpr Arg kSpineWrapper[] = {
      Arg::positional("spine_id").placeholder("SPINE_ID").required(),
      Arg::positional("touch_id").placeholder("TOUCH_ID").required(),
  };
  static constexpr Command kSpineWrapperCommand = Command("_spine-wrapper")
      .group("SpineWrapper")
      .args(kSpineWrapper)
      .about("Hidden: Spine wrapper loop (spawned by boot-spine)")
      .hidden();

  static constexpr Arg kTouchWrapper[] = {
      Arg::positional("spine_id").placeholder("SPINE_ID").required(),
      Arg::positional("touch_id").placeholder("TOUCH_ID").required(),
  };
  static constexpr Command kTouchWrapperCommand = Command("_touch-wrapper")
      .group("TouchWrapper")
      .args(kTouchWrapper)
      .about("Hidden: Touch health-check loop (spawned by Spine wrapper)")
      .hidden();

  static constexpr Command kHookCheckCommand = Command("hook-check")
      .about("Hidden: PreToolUse hook handler (reads stdin JSON)")
      .hidden();

  static constexpr Command kHookIdleCommand = Command("hook-idle")
      .about("Hidden: Notification|idle_prompt hook handler (reads stdin JSON)")
      .hidden();

  static constexpr Command kHookPromptCommand = Command("hook-prompt")
      .about("Hidden: UserPromptSubmit hook handler (reads stdin JSON)")
      .hidden();

  // A flag takes no value: `doctor` leaves it unset and `doctor --fix` sets it.
  static constexpr Arg kDoctor[] = {
      Arg::flag("fix").long_name("fix").placeholder("FIX")
          .help("Auto-fix issues (clean stale perches, registry entries)"),
  };
  static constexpr Command kDoctorCommand = Command("doctor")
      .group("Doctor")
      .args(kDoctor)
      .about("Run diagnostic checks on zarn/qpl health");

  // Three required text values told apart only by position, so a change of order here must be
  // matched where the process is started.
  static constexpr Arg kEchoCommune[] = {
      Arg::positional("session_uuid").placeholder("SESSION_UUID").required(),
      Arg::positional("self_id").placeholder("SELF_ID").required(),
      Arg::positional("psyche_id").placeholder("PSYCHE_ID").required(),
  };
  static constexpr Command kEchoCommuneCommand = Command("_echo-commune")
      .group("EchoCommune")
      .args(kEchoCommune)
      .about("Hidden: Echo commune handler (spawned by Stop hook)")
      .hidden();

  // In tag order.
  static constexpr const Command* kInOrder[] = {
      &kNewAlarmCommand, &kHookSubagentStartCommand, &kHookSubagentStopCommand,
      &kListWorkingCommand, &kPsycheWrapperCommand, &kSpineWrapperCommand, &kTouchWrapperCommand,
      &kHookCheckCommand, &kHookIdleCommand, &kHookPromptCommand, &kDoctorCommand,
      &kEchoCommuneCommand,
  };
  // Places count on from tag 16: new-alarm at place 0 is 16, doctor at place 10 is 26 and
  // _echo-commune at place 11 is 27. Reordering this list without the union would pair a command
  // with another's variant.
  return root.subcommands(kInOrder);
}

}  // namespace cli::grammar

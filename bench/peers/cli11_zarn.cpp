// The zarn grammar in CLI11: the root, the 28 top-level commands in order and
// the 13 `live` commands, each with its about text, hidden setting, aliases
// and every argument with its type, default and help text.
#include "cli11_zarn.hpp"

namespace peers {

namespace {

// Hidden in CLI11: a subcommand in the empty group.
CLI::App* hidden(CLI::App* command) { return command->group(""); }

// Binds the options of the `live` commands to the fields of `v.live`. CLI11 keeps references to
// those fields and writes them while parsing, so `v` has to outlive the last parse made with this
// app.
void declare_live(CLI::App& live, ZarnValues& v) {
  // A reference, because a copy would bind the options to a local that is gone before parsing
  // starts.
  auto& l = v.live;
  CLI::App* start = live.add_subcommand("start", "Start a live agent");
  // A name without dashes makes a positional argument, and positionals fill in the order they are
  // declared.
  start->add_option("id", l.start.id)->required();
  // The field is a `std::optional`, so leaving out `--period` stays distinct from giving 0.
  start->add_option("--period", l.start.period);

  CLI::App* stop = live.add_subcommand("stop", "Stop a live agent or all live agents");
  // Neither `id` nor `--all` is required and neither excludes the other: a bare `stop` and `stop
  // brindle --all` both parse, and telling them apart is left to the reader of the two fields.
  stop->add_option("id", l.stop.id);
  stop->add_flag("--all", l.stop.all);

  live.add_subcommand("list", "List live agents");

  CLI::App* commune = live.add_subcommand("commune", "Send a communal update (reads message body from stdin)");
  commune->add_option("self_id", l.commune.self_id);

  CLI::App* pulse_wait = live.add_subcommand("pulse-wait", "Wait for a pulse");
  pulse_wait->add_option("seconds", l.pulse_wait.seconds)->required();

  live.add_subcommand("list-psyches", "List psyche processes");

  CLI::App* context_save = live.add_subcommand("context-save", "Save context for a live agent");
  context_save->add_option("self_id", l.context_save.self_id)->required();
  // A vector positional takes the words that remain, so it has to come after `self_id`:
  // `context-save brindle two words` gives self_id "brindle" and summary {"two", "words"}.
  context_save->add_option("summary", l.context_save.summary);

  CLI::App* psyche_download = live.add_subcommand("psyche-download", "Download psyche state");
  psyche_download->add_option("self_id", l.psyche_download.self_id);

  CLI::App* clear_psyche = live.add_subcommand("clear-psyche", "Clear psyche state");
  clear_psyche->add_option("self_id", l.clear_psyche.self_id);

  CLI::App* revive = live.add_subcommand("revive", "Revive a live agent");
  revive->add_option("id", l.revive.id)->required();
  revive->add_option("--period", l.revive.period);

  CLI::App* boot_spine = live.add_subcommand("boot-spine", "Start the Spine supervisor");
  boot_spine->add_option("id", l.boot_spine.id)->required();

  CLI::App* signoff = live.add_subcommand("signoff", "Graceful signoff with INIT_SIGNOFF");
  signoff->add_option("id", l.signoff.id)->required();
  // Kept as text, not converted to a bool: `signoff brindle true` stores the string "true", and
  // leaving the word out leaves the optional empty.
  signoff->add_option("has_psyche", l.signoff.has_psyche);
  // The short and long spellings fill one field. Being a named option, it takes no positional
  // place: `signoff brindle -m bye` sets the message and leaves `has_psyche` empty.
  signoff->add_option("-m,--message", l.signoff.message, "Optional final commune message bundled with signoff");

  CLI::App* amend = live.add_subcommand("amend-signoff", "Amend Psyche context after signoff with additional notes");
  amend->add_option("self_id", l.amend_signoff.self_id)->required();
  amend->add_option("message", l.amend_signoff.message);
}

}  // namespace

// Expects a `v` that still holds its initial values, since a field whose argument is absent is
// left untouched. That is how defaults such as mode "listen" survive a parse, and also why a
// second parse into the same `v` would keep values from the first.
void declare_zarn(CLI::App& app, ZarnValues& v) {
  app.name("zarn");
  app.description("Diruduv zarn messaging for Claude Code");
  // Set before the subcommands are added, because a CLI11 subcommand copies its parent's help flag
  // when it is created; set later, the subcommands would show CLI11's own wording.
  app.set_help_flag("-h,--help", "Print help");
  app.set_version_flag("-V,--version", "1.9.3", "Print version");
  // A positive count is both minimum and maximum, so a bare `zarn` is a parse error and not a
  // silent success.
  app.require_subcommand(1);

  CLI::App* setup = app.add_subcommand("setup", "Register a perch (listener inbox)");
  setup->add_option("id", v.setup.id)->required();
  // `capture_default_str` reads the bound field now, at declaration, to show "listen" as the
  // default in the help; it does not set the value.
  setup->add_option("mode", v.setup.mode)->capture_default_str();

  CLI::App* poll = app.add_subcommand("poll", "Poll for incoming messages");
  poll->add_option("id", v.poll.id)->required();
  poll->add_option("mode", v.poll.mode)->capture_default_str();
  poll->add_flag("--setup", v.poll.setup);
  // Fills `v.poll.live`, which has nothing to do with the `live` command and its `v.live`.
  poll->add_flag("--live", v.poll.live);
  poll->add_flag("--psyche", v.poll.psyche);
  // The unsigned field makes the parser check the word: `--timeout 250` stores 250, while
  // `--timeout soon` or a negative number is a conversion error.
  poll->add_option("--timeout", v.poll.timeout, "TCP accept timeout in milliseconds (default: 500)")
      ->capture_default_str();
  poll->add_option("--session-id", v.poll.session_id,
                   "Use this session ID instead of generating one (accepts Claude Code UUID)");
  poll->add_option("--pulse-interval", v.poll.pulse_interval,
                   "Pulse interval in seconds. Emit PULSE_TRIGGER and exit after this many seconds with no message");

  CLI::App* send = app.add_subcommand("send", "Send a message to a target perch (fire-and-forget)");
  // An alias leads to the same subcommand object, so `deliver bob` fills `v.send.target` just as
  // `send bob` does.
  send->alias("deliver");
  send->add_option("target", v.send.target)->required();
  send->add_option("from", v.send.from);
  send->add_option("--reply-to", v.send.reply_to, "Reply to a sender (formerly standalone reply command)");
  send->add_flag("--deferred", v.send.deferred,
                 "Deferred delivery: spool only, no TCP wake. Hooks deliver on natural cadence");

  CLI::App* ring = app.add_subcommand("ring", "Send a message and wait for reply (alias: ask)");
  ring->alias("ask");
  ring->add_option("target", v.ring.target)->required();
  ring->add_option("from", v.ring.from);

  CLI::App* list = app.add_subcommand("list", "List active perches");
  list->add_flag("--online", v.list.online, "Show only online perches");

  // With no arguments there is no field in `ZarnValues` to look at; whether the command was given
  // can be learned only from the app.
  app.add_subcommand("whoami", "Identify which active perch belongs to this session");

  CLI::App* stop = app.add_subcommand("stop", "Stop a perch or all perches");
  stop->add_option("id", v.stop.id);
  stop->add_flag("--all", v.stop.all);

  CLI::App* cleanup = app.add_subcommand("cleanup-session", "Clean up a session");
  cleanup->add_option("session_id", v.cleanup_session.session_id);

  app.add_subcommand("gsd-setup", "Set up GSD workflow");

  CLI::App* reboot = app.add_subcommand("reboot", "Reboot an agent");
  reboot->add_option("id", v.reboot.id);

  // Hidden commands are left out of the help listing but still parse. This one fills `v.signoff`,
  // separate from the `v.live.signoff` of the command that replaces it.
  CLI::App* signoff = hidden(app.add_subcommand("signoff", "Deprecated: use `live signoff` instead"));
  signoff->add_option("id", v.signoff.id)->required();
  signoff->add_option("has_psyche", v.signoff.has_psyche);

  CLI::App* stash = hidden(app.add_subcommand("stash", "Deprecated: use signoff instead"));
  stash->add_option("id", v.stash.id)->required();
  stash->add_option("has_psyche", v.stash.has_psyche);

  CLI::App* reply = hidden(app.add_subcommand("reply", "Deprecated: use `send --reply-to` instead"));
  reply->add_option("sender", v.reply.sender)->required();
  reply->add_option("my_id", v.reply.my_id);

  app.add_subcommand("session-resume", "Resume a session");
  app.add_subcommand("plugin-session-start", "Plugin SessionStart hook handler (env var injection + session-resume)");

  CLI::App* live = app.add_subcommand("live", "Live agent subcommands");
  // Needed in addition to the root's setting, which demands a command after `zarn` but would
  // accept `zarn live` with nothing after it.
  live->require_subcommand(1);
  declare_live(*live, v);

  CLI::App* new_alarm = app.add_subcommand(
      "new-alarm",
      "Schedule a one-shot timed reminder (formerly the live-scoped timed-pulse subcommand; "
      "relocated under $ZARN because the Self listener owns firing. See Phase 18.7)");
  new_alarm->add_option("self_id", v.new_alarm.self_id)->required();
  new_alarm->add_option("time_spec", v.new_alarm.time_spec)->required();
  // Declared between positionals without taking a place among them: `new-alarm brindle 10m call
  // back` gives time_spec "10m" and message {"call", "back"}. The precedence told in the help text
  // is not applied here; if both forms are given, both fields are filled.
  new_alarm->add_option("--message-file", v.new_alarm.message_file,
                        "Optional path to a file whose contents are used as the alarm body. Takes precedence "
                        "over stdin when set. Positional message args still win over both (MSYS-safe "
                        "transports, D-14)");
  new_alarm->add_option("message", v.new_alarm.message);

  hidden(app.add_subcommand("hook-subagent-start", "Hidden: SubagentStart hook handler (reads stdin JSON)"));
  hidden(app.add_subcommand("hook-subagent-stop", "Hidden: SubagentStop hook handler (reads stdin JSON)"));

  CLI::App* list_working = app.add_subcommand("list-working", "List active working perches");
  list_working->add_option("self_id", v.list_working.self_id);

  CLI::App* psyche = hidden(app.add_subcommand("_psyche-wrapper", "Hidden: Psyche wrapper loop (spawned by live start)"));
  // The four positionals are matched by order alone, so whatever spawns this command must pass
  // them in this order: `_psyche-wrapper brindle 30 1 main` gives period 30 and gen 1. `gen` is 32
  // bits wide, and a number too large for it is rejected.
  psyche->add_option("self_id", v.psyche_wrapper.self_id)->required();
  psyche->add_option("period", v.psyche_wrapper.period)->required();
  psyche->add_option("gen", v.psyche_wrapper.gen)->required();
  psyche->add_option("session_name", v.psyche_wrapper.session_name)->required();

  CLI::App* spine = hidden(app.add_subcommand("_spine-wrapper", "Hidden: Spine wrapper loop (spawned by boot-spine)"));
  // Both ids are plain strings, so swapped words would parse without an error; the order here and
  // in `_touch-wrapper` is spine first, then touch.
  spine->add_option("spine_id", v.spine_wrapper.spine_id)->required();
  spine->add_option("touch_id", v.spine_wrapper.touch_id)->required();

  CLI::App* touch =
      hidden(app.add_subcommand("_touch-wrapper", "Hidden: Touch health-check loop (spawned by Spine wrapper)"));
  touch->add_option("spine_id", v.touch_wrapper.spine_id)->required();
  touch->add_option("touch_id", v.touch_wrapper.touch_id)->required();

  hidden(app.add_subcommand("hook-check", "Hidden: PreToolUse hook handler (reads stdin JSON)"));
  hidden(app.add_subcommand("hook-idle", "Hidden: Notification|idle_prompt hook handler (reads stdin JSON)"));
  hidden(app.add_subcommand("hook-prompt", "Hidden: UserPromptSubmit hook handler (reads stdin JSON)"));

  CLI::App* doctor = app.add_subcommand("doctor", "Run diagnostic checks on zarn/qpl health");
  doctor->add_flag("--fix", v.doctor.fix, "Auto-fix issues (clean stale perches, registry entries)");

  CLI::App* echo = hidden(app.add_subcommand("_echo-commune", "Hidden: Echo commune handler (spawned by Stop hook)"));
  echo->add_option("session_uuid", v.echo_commune.session_uuid)->required();
  echo->add_option("self_id", v.echo_commune.self_id)->required();
  echo->add_option("psyche_id", v.echo_commune.psyche_id)->required();
}

}  // namespace peers

// `live` (tag 15 of `Commands`) and its thirteen subcommands, the variants of
// `LiveCommands` in tag order. `live` requires a subcommand and answers a bare
// `zarn live` with its help.
#include "cli/grammar_parts.hpp"
#include "zarn/cli/values.hpp"

namespace cli {

using cmdline::Arg;
using cmdline::Command;
using cmdline::CommandBuilder;
using cmdline::ValueType;

// Hangs `live` under the root and fills it with its subcommands. The first function declares the
// parent and passes the builder of the new node to the second, which declares each child as
// constant data and attaches them all in one call at the end. The argument arrays and commands are
// static because they are referred to by address, both in constant expressions and by the final
// list. The order of that list carries meaning; the order of the declarations above it doesn't.
CommandBuilder grammar::add_live_command(CommandBuilder root) {
  static constexpr Command kLiveCommand = Command("live")
      .group("Live")
      .subcommand_required()
      .help_if_bare()
      .about("Live agent subcommands");
  // The children go on the node that the inner call creates, not on the root, so `zarn stop` and
  // `zarn live stop` remain two commands with separate declarations.
  return LiveCommands::add_subcommands(root.subcommand(kLiveCommand));
}

CommandBuilder LiveCommands::add_subcommands(CommandBuilder live) {
  // `live start waffle --period 600` gives id "waffle" and period 600. The period has no default,
  // so leaving it out stays distinct from giving a number.
  static constexpr Arg kStart[] = {
      Arg::positional("id").placeholder("ID").required(),
      Arg::option("period").long_name("period").placeholder("PERIOD").value_type(ValueType::U64),
  };
  static constexpr Command kStartCommand = Command("start")
      .group("Start")
      .args(kStart)
      .about("Start a live agent");

  // Neither argument is required because each form uses just one of them: `live stop myid` or
  // `live stop --all`.
  static constexpr Arg kStop[] = {
      Arg::positional("id").placeholder("ID"),
      Arg::flag("all").long_name("all").placeholder("ALL"),
  };
  static constexpr Command kStopCommand = Command("stop")
      .group("Stop")
      .args(kStop)
      .about("Stop a live agent or all live agents");

  static constexpr Command kListCommand = Command("list")
      .about("List live agents");

  // The id may be left out, so a bare `live commune` parses too; the message itself is no argument
  // here.
  static constexpr Arg kCommune[] = {
      Arg::positional("self_id").placeholder("SELF_ID"),
  };
  static constexpr Command kCommuneCommand = Command("commune")
      .group("Commune")
      .args(kCommune)
      .about("Send a communal update (reads message body from stdin)");

  static constexpr Arg kPulseWait[] = {
      Arg::positional("seconds").placeholder("SECONDS").value_type(ValueType::U64).required(),
  };
  static constexpr Command kPulseWaitCommand = Command("pulse-wait")
      .group("PulseWait")
      .args(kPulseWait)
      .about("Wait for a pulse");

  static constexpr Command kListPsychesCommand = Command("list-psyches")
      .about("List psyche processes");

  // The trailing argument takes the words that remain, so it has to come last: `live context-save
  // selfid summary text` gives self_id "selfid" and the two words "summary" and "text" to the
  // summary.
  static constexpr Arg kContextSave[] = {
      Arg::positional("self_id").placeholder("SELF_ID").required(),
      Arg::positional("summary").placeholder("SUMMARY").trailing(),
  };
  static constexpr Command kContextSaveCommand = Command("context-save")
      .group("ContextSave")
      .args(kContextSave)
      .about("Save context for a live agent");

  static constexpr Arg kPsycheDownload[] = {
      Arg::positional("self_id").placeholder("SELF_ID"),
  };
  static constexpr Command kPsycheDownloadCommand = Command("psyche-download")
      .group("PsycheDownload")
      .args(kPsycheDownload)
      .about("Download psyche state");

  static constexpr Arg kClearPsyche[] = {
      Arg::positional("self_id").placeholder("SELF_ID"),
  };
  static constexpr Command kClearPsycheCommand = Command("clear-psyche")
      .group("ClearPsyche")
      .args(kClearPsyche)
      .about("Clear psyche state");

  static constexpr Arg kRevive[] = {
      Arg::positional("id").placeholder("ID").required(),
      Arg::option("period").long_name("period").placeholder("PERIOD").value_type(ValueType::U64),
  };
  static constexpr Command kReviveCommand = Command("revive")
      .group("Revive")
      .args(kRevive)
      .about("Revive a live agent");

  static constexpr Arg kBootSpine[] = {
      Arg::positional("id").placeholder("ID").required(),
  };
  static constexpr Command kBootSpineCommand = Command("boot-spine")
      .group("BootSpine")
      .args(kBootSpine)
      .about("Start the Spine supervisor");

  // has_psyche is a second positional, so it can be given only after an id. The message is an
  // option, which keeps it from being taken for has_psyche: `live signoff brindle -m bye` leaves
  // has_psyche unset.
  static constexpr Arg kSignoff[] = {
      Arg::positional("id").placeholder("ID").required(),
      Arg::positional("has_psyche").placeholder("HAS_PSYCHE"),
      Arg::option("message").long_name("message").short_name('m').placeholder("MESSAGE")
          .help("Optional final commune message bundled with signoff"),
  };
  static constexpr Command kSignoffCommand = Command("signoff")
      .group("Signoff")
      .args(kSignoff)
      .about("Graceful signoff with INIT_SIGNOFF");

  // `live amend-signoff brindle extra work done` puts "brindle" in self_id and the other three
  // words in the message, with no quoting needed.
  static constexpr Arg kAmendSignoff[] = {
      Arg::positional("self_id").placeholder("SELF_ID").required(),
      Arg::positional("message").placeholder("MESSAGE").trailing(),
  };
  static constexpr Command kAmendSignoffCommand = Command("amend-signoff")
      .group("AmendSignoff")
      .args(kAmendSignoff)
      .about("Amend Psyche context after signoff with additional notes");

  // In tag order.
  static constexpr const Command* kInOrder[] = {
      &kStartCommand, &kStopCommand, &kListCommand, &kCommuneCommand, &kPulseWaitCommand,
      &kListPsychesCommand, &kContextSaveCommand, &kPsycheDownloadCommand, &kClearPsycheCommand,
      &kReviveCommand, &kBootSpineCommand, &kSignoffCommand, &kAmendSignoffCommand,
  };
  // The place in the list is the tag: start is 0, stop 1 and amend-signoff 12. A new subcommand
  // must take the same place here as its variant has in `LiveCommands`, since an insertion shifts
  // each one after it.
  return live.subcommands(kInOrder);
}

}  // namespace cli

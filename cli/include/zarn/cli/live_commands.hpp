// `LiveCommands`: the thirteen subcommands of `zarn live`, each a struct that
// receives its value and declares its command (zarn/cmdline/declaration.hpp). The
// order of `Variant` is the order of the subcommands and each one's tag.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "zarn/cmdline/declaration.hpp"
#include "zarn/cmdline/result.hpp"

namespace zarn::cmdline {
// Forward declarations are enough here, since the two types appear only in the signatures of
// functions declared but not defined; code that calls those functions needs the full headers.
class CommandBuilder;
class Matches;
}  // namespace zarn::cmdline

namespace zarn::cli {

// Holds exactly one subcommand's value at a time. Position in `Variant` decides the tag, so
// inserting a struct anywhere but at the end shifts the tag of each one after it, and the
// subcommands must be declared in that same order.
struct LiveCommands {
  struct Start {
    // The variant's name, separate from the word typed on the command line, which is the "start"
    // given to `command` below.
    static constexpr std::string_view name = "Start";
    // A plain string with no default makes the argument required: `start` without an id is a parse
    // error, not an empty id.
    std::string id;
    // Stays empty when `--period` is not given, so a caller can tell that apart from an explicit
    // `--period 0`.
    std::optional<std::uint64_t> period;
    bool operator==(const Start&) const = default;

    static constexpr auto declare() {
      return cmdline::command<Start>("start").about("Start a live agent").fields(
          cmdline::positional(&Start::id, "id").placeholder("ID"),
          cmdline::option(&Start::period, "period").long_name("period").placeholder("PERIOD"));
    }
  };

  // The declaration does not tie the two fields together. A bare `stop` gives no id and `all`
  // false, while `stop a --all` fills both, so the code acting on the value has to settle these
  // cases.
  struct Stop {
    static constexpr std::string_view name = "Stop";
    std::optional<std::string> id;
    // The initializer matters for a default-built `Stop`: without it the equality below would read
    // an indeterminate bool.
    bool all = false;
    bool operator==(const Stop&) const = default;

    static constexpr auto declare() {
      return cmdline::command<Stop>("stop").about("Stop a live agent or all live agents").fields(
          cmdline::positional(&Stop::id, "id").placeholder("ID"),
          cmdline::flag(&Stop::all, "all").long_name("all").placeholder("ALL"));
    }
  };

  // With no fields, any two `List` values compare equal and the variant's name is all there is to
  // render.
  struct List {
    static constexpr std::string_view name = "List";
    bool operator==(const List&) const = default;

    static constexpr auto declare() { return cmdline::command<List>("list").about("List live agents"); }
  };

  struct Commune {
    static constexpr std::string_view name = "Commune";
    // Only the id comes from the command line; the message body is not part of this value.
    std::optional<std::string> self_id;
    bool operator==(const Commune&) const = default;

    static constexpr auto declare() {
      return cmdline::command<Commune>("commune")
          .about("Send a communal update (reads message body from stdin)")
          .fields(cmdline::positional(&Commune::self_id, "self_id").placeholder("SELF_ID"));
    }
  };

  struct PulseWait {
    static constexpr std::string_view name = "PulseWait";
    // The 0 is just the starting value of a default-built struct, not a fallback: the member is a
    // plain number, so leaving out the word is an error.
    std::uint64_t seconds = 0;
    bool operator==(const PulseWait&) const = default;

    static constexpr auto declare() {
      return cmdline::command<PulseWait>("pulse-wait").about("Wait for a pulse").fields(
          cmdline::positional(&PulseWait::seconds, "seconds").placeholder("SECONDS"));
    }
  };

  struct ListPsyches {
    static constexpr std::string_view name = "ListPsyches";
    bool operator==(const ListPsyches&) const = default;

    static constexpr auto declare() {
      return cmdline::command<ListPsyches>("list-psyches").about("List psyche processes");
    }
  };

  struct ContextSave {
    static constexpr std::string_view name = "ContextSave";
    std::string self_id;
    std::vector<std::string> summary;
    bool operator==(const ContextSave&) const = default;

    static constexpr auto declare() {
      // The trailing list has to come last because it takes every later word once begun:
      // `context-save a done --all` gives self_id "a" and summary {"done", "--all"}.
      return cmdline::command<ContextSave>("context-save").about("Save context for a live agent").fields(
          cmdline::positional(&ContextSave::self_id, "self_id").placeholder("SELF_ID"),
          cmdline::positional(&ContextSave::summary, "summary").placeholder("SUMMARY").trailing());
    }
  };

  struct PsycheDownload {
    static constexpr std::string_view name = "PsycheDownload";
    std::optional<std::string> self_id;
    bool operator==(const PsycheDownload&) const = default;

    static constexpr auto declare() {
      return cmdline::command<PsycheDownload>("psyche-download").about("Download psyche state").fields(
          cmdline::positional(&PsycheDownload::self_id, "self_id").placeholder("SELF_ID"));
    }
  };

  struct ClearPsyche {
    static constexpr std::string_view name = "ClearPsyche";
    std::optional<std::string> self_id;
    bool operator==(const ClearPsyche&) const = default;

    static constexpr auto declare() {
      return cmdline::command<ClearPsyche>("clear-psyche").about("Clear psyche state").fields(
          cmdline::positional(&ClearPsyche::self_id, "self_id").placeholder("SELF_ID"));
    }
  };

  // Same fields as `Start` but a type of its own, so `get_if` and `tag` keep them apart: `Start`
  // is 0 and `Revive` is 9.
  struct Revive {
    static constexpr std::string_view name = "Revive";
    std::string id;
    std::optional<std::uint64_t> period;
    bool operator==(const Revive&) const = default;

    static constexpr auto declare() {
      return cmdline::command<Revive>("revive").about("Revive a live agent").fields(
          cmdline::positional(&Revive::id, "id").placeholder("ID"),
          cmdline::option(&Revive::period, "period").long_name("period").placeholder("PERIOD"));
    }
  };

  struct BootSpine {
    static constexpr std::string_view name = "BootSpine";
    std::string id;
    bool operator==(const BootSpine&) const = default;

    static constexpr auto declare() {
      return cmdline::command<BootSpine>("boot-spine").about("Start the Spine supervisor").fields(
          cmdline::positional(&BootSpine::id, "id").placeholder("ID"));
    }
  };

  struct Signoff {
    static constexpr std::string_view name = "Signoff";
    std::string id;
    // Text rather than a flag, despite the name: it is the second positional, so `signoff a yes`
    // stores "yes" and `signoff a` leaves it empty.
    std::optional<std::string> has_psyche;
    std::optional<std::string> message;
    bool operator==(const Signoff&) const = default;

    static constexpr auto declare() {
      return cmdline::command<Signoff>("signoff").about("Graceful signoff with INIT_SIGNOFF").fields(
          cmdline::positional(&Signoff::id, "id").placeholder("ID"),
          cmdline::positional(&Signoff::has_psyche, "has_psyche").placeholder("HAS_PSYCHE"),
          cmdline::option(&Signoff::message, "message").long_name("message").short_name('m')
              .placeholder("MESSAGE").help("Optional final commune message bundled with signoff"));
    }
  };

  struct AmendSignoff {
    static constexpr std::string_view name = "AmendSignoff";
    std::string self_id;
    // Words stay separate and in order, so `amend-signoff a two words` stores {"two", "words"};
    // `Signoff::message` is instead a single optional text.
    std::vector<std::string> message;
    bool operator==(const AmendSignoff&) const = default;

    static constexpr auto declare() {
      return cmdline::command<AmendSignoff>("amend-signoff")
          .about("Amend Psyche context after signoff with additional notes")
          .fields(cmdline::positional(&AmendSignoff::self_id, "self_id").placeholder("SELF_ID"),
                  cmdline::positional(&AmendSignoff::message, "message").placeholder("MESSAGE").trailing());
    }
  };

  using Variant = std::variant<Start, Stop, List, Commune, PulseWait, ListPsyches, ContextSave,
                               PsycheDownload, ClearPsyche, Revive, BootSpine, Signoff, AmendSignoff>;
  // Default construction selects the first alternative, an empty `Start`, so a value that was
  // never filled looks like a `start` command with no id.
  Variant value;

  // Null when another subcommand is held. The pointer refers into this object and goes stale once
  // `value` takes another alternative or is destroyed. Lookup by type compiles only while each
  // struct is listed once in `Variant`.
  template <class T> const T* get_if() const { return std::get_if<T>(&value); }
  std::size_t tag() const { return value.index(); }
  // Compares the alternative first and then its fields, which is why each struct above defaults
  // its own equality.
  bool operator==(const LiveCommands&) const = default;

  // Declares the thirteen live subcommands on `live`, in tag order, and returns it.
  static zarn::cmdline::CommandBuilder add_subcommands(zarn::cmdline::CommandBuilder live);
  // Takes the chosen live subcommand out of the match result of `live` and
  // extracts its fields; the first missing field or an unknown name fails.
  static zarn::cmdline::Result<LiveCommands> from_matches(zarn::cmdline::Matches& matches);
};

}  // namespace zarn::cli

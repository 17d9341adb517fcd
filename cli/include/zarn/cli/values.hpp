// The typed values of a parsed zarn command line: `Cli`, which holds an
// optional `Commands`, whose `Live` variant nests a `LiveCommands`.
//
// Every variant is a plain struct that owns all of its text, compares with
// `==`, knows its own variant name (`name`) and lists its fields in declaration
// order through `visit_fields(visitor)`, which calls `visitor(field_name, value)`
// once per field. Renderers and tests rely on that order; it is also the order in
// which the fields are extracted from a match result. The variant index of
// `Commands::value` and `LiveCommands::value` is the command's tag.
#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "zarn/cmdline/result.hpp"

namespace cmdline {
class CommandBuilder;
class Matches;
}  // namespace cmdline

namespace cli {

struct LiveCommands {
  struct Start {
    static constexpr std::string_view name = "Start";
    std::string id;
    std::optional<std::uint64_t> period;
    template <class V> void visit_fields(V&& v) const { v("id", id); v("period", period); }
    bool operator==(const Start&) const = default;
  };
  struct Stop {
    static constexpr std::string_view name = "Stop";
    std::optional<std::string> id;
    bool all = false;
    template <class V> void visit_fields(V&& v) const { v("id", id); v("all", all); }
    bool operator==(const Stop&) const = default;
  };
  struct List {
    static constexpr std::string_view name = "List";
    template <class V> void visit_fields(V&&) const {}
    bool operator==(const List&) const = default;
  };
  struct Commune {
    static constexpr std::string_view name = "Commune";
    std::optional<std::string> self_id;
    template <class V> void visit_fields(V&& v) const { v("self_id", self_id); }
    bool operator==(const Commune&) const = default;
  };
  struct PulseWait {
    static constexpr std::string_view name = "PulseWait";
    std::uint64_t seconds = 0;
    template <class V> void visit_fields(V&& v) const { v("seconds", seconds); }
    bool operator==(const PulseWait&) const = default;
  };
  struct ListPsyches {
    static constexpr std::string_view name = "ListPsyches";
    template <class V> void visit_fields(V&&) const {}
    bool operator==(const ListPsyches&) const = default;
  };
  struct ContextSave {
    static constexpr std::string_view name = "ContextSave";
    std::string self_id;
    std::vector<std::string> summary;
    template <class V> void visit_fields(V&& v) const { v("self_id", self_id); v("summary", summary); }
    bool operator==(const ContextSave&) const = default;
  };
  struct PsycheDownload {
    static constexpr std::string_view name = "PsycheDownload";
    std::optional<std::string> self_id;
    template <class V> void visit_fields(V&& v) const { v("self_id", self_id); }
    bool operator==(const PsycheDownload&) const = default;
  };
  struct ClearPsyche {
    static constexpr std::string_view name = "ClearPsyche";
    std::optional<std::string> self_id;
    template <class V> void visit_fields(V&& v) const { v("self_id", self_id); }
    bool operator==(const ClearPsyche&) const = default;
  };
  struct Revive {
    static constexpr std::string_view name = "Revive";
    std::string id;
    std::optional<std::uint64_t> period;
    template <class V> void visit_fields(V&& v) const { v("id", id); v("period", period); }
    bool operator==(const Revive&) const = default;
  };
  struct BootSpine {
    static constexpr std::string_view name = "BootSpine";
    std::string id;
    template <class V> void visit_fields(V&& v) const { v("id", id); }
    bool operator==(const BootSpine&) const = default;
  };
  struct Signoff {
    static constexpr std::string_view name = "Signoff";
    std::string id;
    std::optional<std::string> has_psyche;
    std::optional<std::string> message;
    template <class V> void visit_fields(V&& v) const {
      v("id", id); v("has_psyche", has_psyche); v("message", message);
    }
    bool operator==(const Signoff&) const = default;
  };
  struct AmendSignoff {
    static constexpr std::string_view name = "AmendSignoff";
    std::string self_id;
    std::vector<std::string> message;
    template <class V> void visit_fields(V&& v) const { v("self_id", self_id); v("message", message); }
    bool operator==(const AmendSignoff&) const = default;
  };

  using Variant = std::variant<Start, Stop, List, Commune, PulseWait, ListPsyches, ContextSave,
                               PsycheDownload, ClearPsyche, Revive, BootSpine, Signoff, AmendSignoff>;
  Variant value;

  template <class T> const T* get_if() const { return std::get_if<T>(&value); }
  std::size_t tag() const { return value.index(); }
  bool operator==(const LiveCommands&) const = default;

  // Declares the thirteen live subcommands on `live`, in tag order, and returns it.
  static cmdline::CommandBuilder add_subcommands(cmdline::CommandBuilder live);
  // Takes the chosen live subcommand out of the match result of `live` and
  // extracts its fields; the first missing field or an unknown name fails.
  static cmdline::Result<LiveCommands> from_matches(cmdline::Matches& matches);
};

struct Commands {
  struct Setup {
    static constexpr std::string_view name = "Setup";
    std::string id;
    std::string mode;
    template <class V> void visit_fields(V&& v) const { v("id", id); v("mode", mode); }
    bool operator==(const Setup&) const = default;
  };
  struct Poll {
    static constexpr std::string_view name = "Poll";
    std::string id;
    std::string mode;
    bool setup = false;
    bool live = false;
    bool psyche = false;
    std::uint64_t timeout = 0;
    std::optional<std::string> session_id;
    std::optional<std::uint64_t> pulse_interval;
    template <class V> void visit_fields(V&& v) const {
      v("id", id); v("mode", mode); v("setup", setup); v("live", live); v("psyche", psyche);
      v("timeout", timeout); v("session_id", session_id); v("pulse_interval", pulse_interval);
    }
    bool operator==(const Poll&) const = default;
  };
  struct Send {
    static constexpr std::string_view name = "Send";
    std::string target;
    std::optional<std::string> from;
    std::optional<std::string> reply_to;
    bool deferred = false;
    template <class V> void visit_fields(V&& v) const {
      v("target", target); v("from", from); v("reply_to", reply_to); v("deferred", deferred);
    }
    bool operator==(const Send&) const = default;
  };
  struct Ring {
    static constexpr std::string_view name = "Ring";
    std::string target;
    std::optional<std::string> from;
    template <class V> void visit_fields(V&& v) const { v("target", target); v("from", from); }
    bool operator==(const Ring&) const = default;
  };
  struct List {
    static constexpr std::string_view name = "List";
    bool online = false;
    template <class V> void visit_fields(V&& v) const { v("online", online); }
    bool operator==(const List&) const = default;
  };
  struct Whoami {
    static constexpr std::string_view name = "Whoami";
    template <class V> void visit_fields(V&&) const {}
    bool operator==(const Whoami&) const = default;
  };
  struct Stop {
    static constexpr std::string_view name = "Stop";
    std::optional<std::string> id;
    bool all = false;
    template <class V> void visit_fields(V&& v) const { v("id", id); v("all", all); }
    bool operator==(const Stop&) const = default;
  };
  struct CleanupSession {
    static constexpr std::string_view name = "CleanupSession";
    std::optional<std::string> session_id;
    template <class V> void visit_fields(V&& v) const { v("session_id", session_id); }
    bool operator==(const CleanupSession&) const = default;
  };
  struct GsdSetup {
    static constexpr std::string_view name = "GsdSetup";
    template <class V> void visit_fields(V&&) const {}
    bool operator==(const GsdSetup&) const = default;
  };
  struct Reboot {
    static constexpr std::string_view name = "Reboot";
    std::optional<std::string> id;
    template <class V> void visit_fields(V&& v) const { v("id", id); }
    bool operator==(const Reboot&) const = default;
  };
  struct Signoff {
    static constexpr std::string_view name = "Signoff";
    std::string id;
    std::optional<std::string> has_psyche;
    template <class V> void visit_fields(V&& v) const { v("id", id); v("has_psyche", has_psyche); }
    bool operator==(const Signoff&) const = default;
  };
  struct Stash {
    static constexpr std::string_view name = "Stash";
    std::string id;
    std::optional<std::string> has_psyche;
    template <class V> void visit_fields(V&& v) const { v("id", id); v("has_psyche", has_psyche); }
    bool operator==(const Stash&) const = default;
  };
  struct Reply {
    static constexpr std::string_view name = "Reply";
    std::string sender;
    std::optional<std::string> my_id;
    template <class V> void visit_fields(V&& v) const { v("sender", sender); v("my_id", my_id); }
    bool operator==(const Reply&) const = default;
  };
  struct SessionResume {
    static constexpr std::string_view name = "SessionResume";
    template <class V> void visit_fields(V&&) const {}
    bool operator==(const SessionResume&) const = default;
  };
  struct PluginSessionStart {
    static constexpr std::string_view name = "PluginSessionStart";
    template <class V> void visit_fields(V&&) const {}
    bool operator==(const PluginSessionStart&) const = default;
  };
  struct Live {
    static constexpr std::string_view name = "Live";
    LiveCommands command;
    template <class V> void visit_fields(V&& v) const { v("command", command); }
    bool operator==(const Live&) const = default;
  };
  struct NewAlarm {
    static constexpr std::string_view name = "NewAlarm";
    std::string self_id;
    std::string time_spec;
    std::optional<std::filesystem::path> message_file;
    std::vector<std::string> message;
    template <class V> void visit_fields(V&& v) const {
      v("self_id", self_id); v("time_spec", time_spec); v("message_file", message_file);
      v("message", message);
    }
    bool operator==(const NewAlarm&) const = default;
  };
  struct HookSubagentStart {
    static constexpr std::string_view name = "HookSubagentStart";
    template <class V> void visit_fields(V&&) const {}
    bool operator==(const HookSubagentStart&) const = default;
  };
  struct HookSubagentStop {
    static constexpr std::string_view name = "HookSubagentStop";
    template <class V> void visit_fields(V&&) const {}
    bool operator==(const HookSubagentStop&) const = default;
  };
  struct ListWorking {
    static constexpr std::string_view name = "ListWorking";
    std::optional<std::string> self_id;
    template <class V> void visit_fields(V&& v) const { v("self_id", self_id); }
    bool operator==(const ListWorking&) const = default;
  };
  struct PsycheWrapper {
    static constexpr std::string_view name = "PsycheWrapper";
    std::string self_id;
    std::uint64_t period = 0;
    std::uint32_t gen = 0;
    std::string session_name;
    template <class V> void visit_fields(V&& v) const {
      v("self_id", self_id); v("period", period); v("gen", gen); v("session_name", session_name);
    }
    bool operator==(const PsycheWrapper&) const = default;
  };
  struct SpineWrapper {
    static constexpr std::string_view name = "SpineWrapper";
    std::string spine_id;
    std::string touch_id;
    template <class V> void visit_fields(V&& v) const { v("spine_id", spine_id); v("touch_id", touch_id); }
    bool operator==(const SpineWrapper&) const = default;
  };
  struct TouchWrapper {
    static constexpr std::string_view name = "TouchWrapper";
    std::string spine_id;
    std::string touch_id;
    template <class V> void visit_fields(V&& v) const { v("spine_id", spine_id); v("touch_id", touch_id); }
    bool operator==(const TouchWrapper&) const = default;
  };
  struct HookCheck {
    static constexpr std::string_view name = "HookCheck";
    template <class V> void visit_fields(V&&) const {}
    bool operator==(const HookCheck&) const = default;
  };
  struct HookIdle {
    static constexpr std::string_view name = "HookIdle";
    template <class V> void visit_fields(V&&) const {}
    bool operator==(const HookIdle&) const = default;
  };
  struct HookPrompt {
    static constexpr std::string_view name = "HookPrompt";
    template <class V> void visit_fields(V&&) const {}
    bool operator==(const HookPrompt&) const = default;
  };
  struct Doctor {
    static constexpr std::string_view name = "Doctor";
    bool fix = false;
    template <class V> void visit_fields(V&& v) const { v("fix", fix); }
    bool operator==(const Doctor&) const = default;
  };
  struct EchoCommune {
    static constexpr std::string_view name = "EchoCommune";
    std::string session_uuid;
    std::string self_id;
    std::string psyche_id;
    template <class V> void visit_fields(V&& v) const {
      v("session_uuid", session_uuid); v("self_id", self_id); v("psyche_id", psyche_id);
    }
    bool operator==(const EchoCommune&) const = default;
  };

  using Variant = std::variant<Setup, Poll, Send, Ring, List, Whoami, Stop, CleanupSession, GsdSetup,
                               Reboot, Signoff, Stash, Reply, SessionResume, PluginSessionStart, Live,
                               NewAlarm, HookSubagentStart, HookSubagentStop, ListWorking,
                               PsycheWrapper, SpineWrapper, TouchWrapper, HookCheck, HookIdle,
                               HookPrompt, Doctor, EchoCommune>;
  Variant value;

  template <class T> const T* get_if() const { return std::get_if<T>(&value); }
  std::size_t tag() const { return value.index(); }
  bool operator==(const Commands&) const = default;

  // True exactly for the 28 subcommand names (not aliases), compared byte for
  // byte. Allocates nothing.
  static bool is_known_name(std::string_view name);
  // Declares the 28 top-level subcommands on `root`, in tag order, and returns it.
  static cmdline::CommandBuilder add_subcommands(cmdline::CommandBuilder root);
  // Takes the chosen subcommand out of the root's match result and extracts
  // its variant; the first missing field, a missing subcommand or an unknown
  // name fails.
  static cmdline::Result<Commands> from_matches(cmdline::Matches& matches);
};

struct Cli {
  std::optional<Commands> command;
  bool operator==(const Cli&) const = default;

  // A `Cli` whose command is extracted when the root's match result holds a
  // subcommand with a known name, and absent otherwise (the match result is
  // then left as it was). An extraction failure is returned unchanged.
  static cmdline::Result<Cli> from_matches(cmdline::Matches& matches);
};

}  // namespace cli

// Extraction: turning the match result of a parse into `Cli`, `Commands` and
// `LiveCommands` values. The subcommand's canonical name chooses the variant;
// its fields are read in declaration order by the rules of field_reader.hpp.
#include <iterator>
#include <string>

#include "cli/field_reader.hpp"
#include "cli/values.hpp"

namespace cli {

namespace {

using cmdline::Matches;
using cmdline::ParseError;
using cmdline::Result;
using Text = std::string;
using Path = std::filesystem::path;
using U64 = std::uint64_t;
using U32 = std::uint32_t;

// A parser keeps the free words of a command that accepts unlisted
// subcommands under the empty id; such a match never names a variant.
constexpr std::string_view kExternalSubcommandId = "";

template <class Union, class Variant>
Result<Union> unit(Matches&) { return Union{Variant{}}; }

// ---- Commands, tags 0 to 14 --------------------------------------------------

Result<Commands> setup(Matches& m) {
  FieldReader f(m);
  return f.finish<Commands>(Commands::Setup{f.required<Text>("id"), f.required<Text>("mode")});
}

Result<Commands> poll(Matches& m) {
  FieldReader f(m);
  return f.finish<Commands>(Commands::Poll{
      f.required<Text>("id"), f.required<Text>("mode"), f.required<bool>("setup"),
      f.required<bool>("live"), f.required<bool>("psyche"), f.required<U64>("timeout"),
      f.optional<Text>("session_id"), f.optional<U64>("pulse_interval")});
}

Result<Commands> send(Matches& m) {
  FieldReader f(m);
  return f.finish<Commands>(Commands::Send{f.required<Text>("target"), f.optional<Text>("from"),
                                           f.optional<Text>("reply_to"), f.required<bool>("deferred")});
}

Result<Commands> ring(Matches& m) {
  FieldReader f(m);
  return f.finish<Commands>(Commands::Ring{f.required<Text>("target"), f.optional<Text>("from")});
}

Result<Commands> list(Matches& m) {
  FieldReader f(m);
  return f.finish<Commands>(Commands::List{f.required<bool>("online")});
}

Result<Commands> stop(Matches& m) {
  FieldReader f(m);
  return f.finish<Commands>(Commands::Stop{f.optional<Text>("id"), f.required<bool>("all")});
}

Result<Commands> cleanup_session(Matches& m) {
  FieldReader f(m);
  return f.finish<Commands>(Commands::CleanupSession{f.optional<Text>("session_id")});
}

Result<Commands> reboot(Matches& m) {
  FieldReader f(m);
  return f.finish<Commands>(Commands::Reboot{f.optional<Text>("id")});
}

Result<Commands> signoff(Matches& m) {
  FieldReader f(m);
  return f.finish<Commands>(Commands::Signoff{f.required<Text>("id"), f.optional<Text>("has_psyche")});
}

Result<Commands> stash(Matches& m) {
  FieldReader f(m);
  return f.finish<Commands>(Commands::Stash{f.required<Text>("id"), f.optional<Text>("has_psyche")});
}

Result<Commands> reply(Matches& m) {
  FieldReader f(m);
  return f.finish<Commands>(Commands::Reply{f.required<Text>("sender"), f.optional<Text>("my_id")});
}

// ---- Commands, tag 15 ---------------------------------------------------------

Result<Commands> live(Matches& m) {
  Result<LiveCommands> command = LiveCommands::from_matches(m);
  if (!command) return std::move(command).error();
  return Commands{Commands::Live{std::move(command).value()}};
}

// ---- Commands, tags 16 to 27 --------------------------------------------------

Result<Commands> new_alarm(Matches& m) {
  FieldReader f(m);
  return f.finish<Commands>(Commands::NewAlarm{f.required<Text>("self_id"), f.required<Text>("time_spec"),
                                               f.optional<Path>("message_file"), f.list("message")});
}

Result<Commands> list_working(Matches& m) {
  FieldReader f(m);
  return f.finish<Commands>(Commands::ListWorking{f.optional<Text>("self_id")});
}

Result<Commands> psyche_wrapper(Matches& m) {
  FieldReader f(m);
  return f.finish<Commands>(Commands::PsycheWrapper{f.required<Text>("self_id"), f.required<U64>("period"),
                                                    f.required<U32>("gen"), f.required<Text>("session_name")});
}

Result<Commands> spine_wrapper(Matches& m) {
  FieldReader f(m);
  return f.finish<Commands>(Commands::SpineWrapper{f.required<Text>("spine_id"), f.required<Text>("touch_id")});
}

Result<Commands> touch_wrapper(Matches& m) {
  FieldReader f(m);
  return f.finish<Commands>(Commands::TouchWrapper{f.required<Text>("spine_id"), f.required<Text>("touch_id")});
}

Result<Commands> doctor(Matches& m) {
  FieldReader f(m);
  return f.finish<Commands>(Commands::Doctor{f.required<bool>("fix")});
}

Result<Commands> echo_commune(Matches& m) {
  FieldReader f(m);
  return f.finish<Commands>(Commands::EchoCommune{f.required<Text>("session_uuid"), f.required<Text>("self_id"),
                                                  f.required<Text>("psyche_id")});
}

// ---- LiveCommands --------------------------------------------------------------

Result<LiveCommands> live_start(Matches& m) {
  FieldReader f(m);
  return f.finish<LiveCommands>(LiveCommands::Start{f.required<Text>("id"), f.optional<U64>("period")});
}

Result<LiveCommands> live_stop(Matches& m) {
  FieldReader f(m);
  return f.finish<LiveCommands>(LiveCommands::Stop{f.optional<Text>("id"), f.required<bool>("all")});
}

Result<LiveCommands> live_commune(Matches& m) {
  FieldReader f(m);
  return f.finish<LiveCommands>(LiveCommands::Commune{f.optional<Text>("self_id")});
}

Result<LiveCommands> live_pulse_wait(Matches& m) {
  FieldReader f(m);
  return f.finish<LiveCommands>(LiveCommands::PulseWait{f.required<U64>("seconds")});
}

Result<LiveCommands> live_context_save(Matches& m) {
  FieldReader f(m);
  return f.finish<LiveCommands>(LiveCommands::ContextSave{f.required<Text>("self_id"), f.list("summary")});
}

Result<LiveCommands> live_psyche_download(Matches& m) {
  FieldReader f(m);
  return f.finish<LiveCommands>(LiveCommands::PsycheDownload{f.optional<Text>("self_id")});
}

Result<LiveCommands> live_clear_psyche(Matches& m) {
  FieldReader f(m);
  return f.finish<LiveCommands>(LiveCommands::ClearPsyche{f.optional<Text>("self_id")});
}

Result<LiveCommands> live_revive(Matches& m) {
  FieldReader f(m);
  return f.finish<LiveCommands>(LiveCommands::Revive{f.required<Text>("id"), f.optional<U64>("period")});
}

Result<LiveCommands> live_boot_spine(Matches& m) {
  FieldReader f(m);
  return f.finish<LiveCommands>(LiveCommands::BootSpine{f.required<Text>("id")});
}

Result<LiveCommands> live_signoff(Matches& m) {
  FieldReader f(m);
  return f.finish<LiveCommands>(LiveCommands::Signoff{f.required<Text>("id"), f.optional<Text>("has_psyche"),
                                                      f.optional<Text>("message")});
}

Result<LiveCommands> live_amend_signoff(Matches& m) {
  FieldReader f(m);
  return f.finish<LiveCommands>(LiveCommands::AmendSignoff{f.required<Text>("self_id"), f.list("message")});
}

// ---- Names, in tag order ---------------------------------------------------------

template <class Union>
struct NamedVariant {
  std::string_view name;
  Result<Union> (*extract)(Matches&);
};

constexpr NamedVariant<Commands> kCommands[] = {
    {"setup", &setup},
    {"poll", &poll},
    {"send", &send},
    {"ring", &ring},
    {"list", &list},
    {"whoami", &unit<Commands, Commands::Whoami>},
    {"stop", &stop},
    {"cleanup-session", &cleanup_session},
    {"gsd-setup", &unit<Commands, Commands::GsdSetup>},
    {"reboot", &reboot},
    {"signoff", &signoff},
    {"stash", &stash},
    {"reply", &reply},
    {"session-resume", &unit<Commands, Commands::SessionResume>},
    {"plugin-session-start", &unit<Commands, Commands::PluginSessionStart>},
    {"live", &live},
    {"new-alarm", &new_alarm},
    {"hook-subagent-start", &unit<Commands, Commands::HookSubagentStart>},
    {"hook-subagent-stop", &unit<Commands, Commands::HookSubagentStop>},
    {"list-working", &list_working},
    {"_psyche-wrapper", &psyche_wrapper},
    {"_spine-wrapper", &spine_wrapper},
    {"_touch-wrapper", &touch_wrapper},
    {"hook-check", &unit<Commands, Commands::HookCheck>},
    {"hook-idle", &unit<Commands, Commands::HookIdle>},
    {"hook-prompt", &unit<Commands, Commands::HookPrompt>},
    {"doctor", &doctor},
    {"_echo-commune", &echo_commune},
};
static_assert(std::size(kCommands) == std::variant_size_v<Commands::Variant>);

constexpr NamedVariant<LiveCommands> kLiveCommands[] = {
    {"start", &live_start},
    {"stop", &live_stop},
    {"list", &unit<LiveCommands, LiveCommands::List>},
    {"commune", &live_commune},
    {"pulse-wait", &live_pulse_wait},
    {"list-psyches", &unit<LiveCommands, LiveCommands::ListPsyches>},
    {"context-save", &live_context_save},
    {"psyche-download", &live_psyche_download},
    {"clear-psyche", &live_clear_psyche},
    {"revive", &live_revive},
    {"boot-spine", &live_boot_spine},
    {"signoff", &live_signoff},
    {"amend-signoff", &live_amend_signoff},
};
static_assert(std::size(kLiveCommands) == std::variant_size_v<LiveCommands::Variant>);

// The frame shared by both enumerations: take the subcommand, choose the
// variant by name, extract it; its match result is dropped on return.
template <class Union, std::size_t N>
Result<Union> extract_subcommand(Matches& matches, const NamedVariant<Union> (&variants)[N]) {
  std::optional<cmdline::SubcommandMatch> sub = matches.take_subcommand();
  if (!sub) return ParseError::no_subcommand();
  for (const NamedVariant<Union>& variant : variants) {
    if (variant.name == sub->name && !sub->matches.contains(kExternalSubcommandId)) {
      return variant.extract(sub->matches);
    }
  }
  return ParseError::unknown_subcommand(sub->name);
}

}  // namespace

bool Commands::is_known_name(std::string_view name) {
  for (const NamedVariant<Commands>& variant : kCommands) {
    if (variant.name == name) return true;
  }
  return false;
}

Result<Commands> Commands::from_matches(Matches& matches) { return extract_subcommand(matches, kCommands); }

Result<LiveCommands> LiveCommands::from_matches(Matches& matches) {
  return extract_subcommand(matches, kLiveCommands);
}

Result<Cli> Cli::from_matches(Matches& matches) {
  const std::optional<std::string_view> name = matches.subcommand_name();
  if (!name || !Commands::is_known_name(*name)) return Cli{};
  Result<Commands> command = Commands::from_matches(matches);
  if (!command) return std::move(command).error();
  return Cli{std::move(command).value()};
}

}  // namespace cli

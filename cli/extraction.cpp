// Extraction: turning the match result of a parse into `Cli`, `Commands` and
// `LiveCommands` values. The subcommand's canonical name chooses the variant;
// its fields are read in declaration order by the rules of field_reader.hpp.
#include <iterator>
#include <string>

#include "cli/extract_cli.hpp"
#include "cli/field_reader.hpp"
#include "zarn/cli/values.hpp"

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

// Every extractor chooses its variant in `out` and fills its fields in place,
// in declaration order; it returns the first failure, if any (`out` then holds
// a partial value that the caller drops).
using Failure = std::optional<ParseError>;

template <class Union, class Variant>
Failure unit(Matches&, Union& out) {
  out.value.template emplace<Variant>();
  return std::nullopt;
}

// ---- Commands, tags 0 to 14 --------------------------------------------------

Failure setup(Matches& m, Commands& out) {
  auto& v = out.value.emplace<Commands::Setup>();
  FieldReader f(m);
  f.required(v.id, "id");
  f.required(v.mode, "mode");
  return f.failure();
}

Failure poll(Matches& m, Commands& out) {
  auto& v = out.value.emplace<Commands::Poll>();
  FieldReader f(m);
  f.required(v.id, "id");
  f.required(v.mode, "mode");
  f.required(v.setup, "setup");
  f.required(v.live, "live");
  f.required(v.psyche, "psyche");
  f.required(v.timeout, "timeout");
  f.optional(v.session_id, "session_id");
  f.optional(v.pulse_interval, "pulse_interval");
  return f.failure();
}

Failure send(Matches& m, Commands& out) {
  auto& v = out.value.emplace<Commands::Send>();
  FieldReader f(m);
  f.required(v.target, "target");
  f.optional(v.from, "from");
  f.optional(v.reply_to, "reply_to");
  f.required(v.deferred, "deferred");
  return f.failure();
}

Failure ring(Matches& m, Commands& out) {
  auto& v = out.value.emplace<Commands::Ring>();
  FieldReader f(m);
  f.required(v.target, "target");
  f.optional(v.from, "from");
  return f.failure();
}

Failure list(Matches& m, Commands& out) {
  auto& v = out.value.emplace<Commands::List>();
  FieldReader f(m);
  f.required(v.online, "online");
  return f.failure();
}

Failure stop(Matches& m, Commands& out) {
  auto& v = out.value.emplace<Commands::Stop>();
  FieldReader f(m);
  f.optional(v.id, "id");
  f.required(v.all, "all");
  return f.failure();
}

Failure cleanup_session(Matches& m, Commands& out) {
  auto& v = out.value.emplace<Commands::CleanupSession>();
  FieldReader f(m);
  f.optional(v.session_id, "session_id");
  return f.failure();
}

Failure reboot(Matches& m, Commands& out) {
  auto& v = out.value.emplace<Commands::Reboot>();
  FieldReader f(m);
  f.optional(v.id, "id");
  return f.failure();
}

Failure signoff(Matches& m, Commands& out) {
  auto& v = out.value.emplace<Commands::Signoff>();
  FieldReader f(m);
  f.required(v.id, "id");
  f.optional(v.has_psyche, "has_psyche");
  return f.failure();
}

Failure stash(Matches& m, Commands& out) {
  auto& v = out.value.emplace<Commands::Stash>();
  FieldReader f(m);
  f.required(v.id, "id");
  f.optional(v.has_psyche, "has_psyche");
  return f.failure();
}

Failure reply(Matches& m, Commands& out) {
  auto& v = out.value.emplace<Commands::Reply>();
  FieldReader f(m);
  f.required(v.sender, "sender");
  f.optional(v.my_id, "my_id");
  return f.failure();
}

// ---- Commands, tag 15 ---------------------------------------------------------

Failure extract_live(Matches& m, LiveCommands& out);

Failure live(Matches& m, Commands& out) {
  return extract_live(m, out.value.emplace<Commands::Live>().command);
}

// ---- Commands, tags 16 to 27 --------------------------------------------------

Failure new_alarm(Matches& m, Commands& out) {
  auto& v = out.value.emplace<Commands::NewAlarm>();
  FieldReader f(m);
  f.required(v.self_id, "self_id");
  f.required(v.time_spec, "time_spec");
  f.optional(v.message_file, "message_file");
  f.list(v.message, "message");
  return f.failure();
}

Failure list_working(Matches& m, Commands& out) {
  auto& v = out.value.emplace<Commands::ListWorking>();
  FieldReader f(m);
  f.optional(v.self_id, "self_id");
  return f.failure();
}

Failure psyche_wrapper(Matches& m, Commands& out) {
  auto& v = out.value.emplace<Commands::PsycheWrapper>();
  FieldReader f(m);
  f.required(v.self_id, "self_id");
  f.required(v.period, "period");
  f.required(v.gen, "gen");
  f.required(v.session_name, "session_name");
  return f.failure();
}

Failure spine_wrapper(Matches& m, Commands& out) {
  auto& v = out.value.emplace<Commands::SpineWrapper>();
  FieldReader f(m);
  f.required(v.spine_id, "spine_id");
  f.required(v.touch_id, "touch_id");
  return f.failure();
}

Failure touch_wrapper(Matches& m, Commands& out) {
  auto& v = out.value.emplace<Commands::TouchWrapper>();
  FieldReader f(m);
  f.required(v.spine_id, "spine_id");
  f.required(v.touch_id, "touch_id");
  return f.failure();
}

Failure doctor(Matches& m, Commands& out) {
  auto& v = out.value.emplace<Commands::Doctor>();
  FieldReader f(m);
  f.required(v.fix, "fix");
  return f.failure();
}

Failure echo_commune(Matches& m, Commands& out) {
  auto& v = out.value.emplace<Commands::EchoCommune>();
  FieldReader f(m);
  f.required(v.session_uuid, "session_uuid");
  f.required(v.self_id, "self_id");
  f.required(v.psyche_id, "psyche_id");
  return f.failure();
}

// ---- LiveCommands --------------------------------------------------------------

Failure live_start(Matches& m, LiveCommands& out) {
  auto& v = out.value.emplace<LiveCommands::Start>();
  FieldReader f(m);
  f.required(v.id, "id");
  f.optional(v.period, "period");
  return f.failure();
}

Failure live_stop(Matches& m, LiveCommands& out) {
  auto& v = out.value.emplace<LiveCommands::Stop>();
  FieldReader f(m);
  f.optional(v.id, "id");
  f.required(v.all, "all");
  return f.failure();
}

Failure live_commune(Matches& m, LiveCommands& out) {
  auto& v = out.value.emplace<LiveCommands::Commune>();
  FieldReader f(m);
  f.optional(v.self_id, "self_id");
  return f.failure();
}

Failure live_pulse_wait(Matches& m, LiveCommands& out) {
  auto& v = out.value.emplace<LiveCommands::PulseWait>();
  FieldReader f(m);
  f.required(v.seconds, "seconds");
  return f.failure();
}

Failure live_context_save(Matches& m, LiveCommands& out) {
  auto& v = out.value.emplace<LiveCommands::ContextSave>();
  FieldReader f(m);
  f.required(v.self_id, "self_id");
  f.list(v.summary, "summary");
  return f.failure();
}

Failure live_psyche_download(Matches& m, LiveCommands& out) {
  auto& v = out.value.emplace<LiveCommands::PsycheDownload>();
  FieldReader f(m);
  f.optional(v.self_id, "self_id");
  return f.failure();
}

Failure live_clear_psyche(Matches& m, LiveCommands& out) {
  auto& v = out.value.emplace<LiveCommands::ClearPsyche>();
  FieldReader f(m);
  f.optional(v.self_id, "self_id");
  return f.failure();
}

Failure live_revive(Matches& m, LiveCommands& out) {
  auto& v = out.value.emplace<LiveCommands::Revive>();
  FieldReader f(m);
  f.required(v.id, "id");
  f.optional(v.period, "period");
  return f.failure();
}

Failure live_boot_spine(Matches& m, LiveCommands& out) {
  auto& v = out.value.emplace<LiveCommands::BootSpine>();
  FieldReader f(m);
  f.required(v.id, "id");
  return f.failure();
}

Failure live_signoff(Matches& m, LiveCommands& out) {
  auto& v = out.value.emplace<LiveCommands::Signoff>();
  FieldReader f(m);
  f.required(v.id, "id");
  f.optional(v.has_psyche, "has_psyche");
  f.optional(v.message, "message");
  return f.failure();
}

Failure live_amend_signoff(Matches& m, LiveCommands& out) {
  auto& v = out.value.emplace<LiveCommands::AmendSignoff>();
  FieldReader f(m);
  f.required(v.self_id, "self_id");
  f.list(v.message, "message");
  return f.failure();
}

// ---- Names, in tag order ---------------------------------------------------------

template <class Union>
struct NamedVariant {
  std::string_view name;
  Failure (*extract)(Matches&, Union&);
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
// variant by name, extract it into `out`; its match result is dropped on
// return.
template <class Union, std::size_t N>
Failure extract_subcommand(Matches& matches, Union& out, const NamedVariant<Union> (&variants)[N]) {
  std::optional<cmdline::SubcommandMatch> sub = matches.take_subcommand();
  if (!sub) return ParseError::no_subcommand();
  for (const NamedVariant<Union>& variant : variants) {
    if (cmdline::same_text(variant.name, sub->name) && !sub->matches.contains(kExternalSubcommandId)) {
      return variant.extract(sub->matches, out);
    }
  }
  return ParseError::unknown_subcommand(sub->name);
}

Failure extract_live(Matches& m, LiveCommands& out) { return extract_subcommand(m, out, kLiveCommands); }

// The public entries build the value in place and hand it back whole.
template <class Union, std::size_t N>
Result<Union> extracted(Matches& matches, const NamedVariant<Union> (&variants)[N]) {
  Union out;
  if (Failure failure = extract_subcommand(matches, out, variants)) return std::move(*failure);
  return out;
}

}  // namespace

bool Commands::is_known_name(std::string_view name) {
  for (const NamedVariant<Commands>& variant : kCommands) {
    if (cmdline::same_text(variant.name, name)) return true;
  }
  return false;
}

Result<Commands> Commands::from_matches(Matches& matches) { return extracted(matches, kCommands); }

Result<LiveCommands> LiveCommands::from_matches(Matches& matches) { return extracted(matches, kLiveCommands); }

Result<Cli> Cli::from_matches(Matches& matches) {
  Result<Cli> result{Cli{}};
  if (Failure failure = extract_cli(matches, result.value())) result = std::move(*failure);
  return result;
}

std::optional<ParseError> extract_cli(Matches& matches, Cli& out) {
  const std::optional<std::string_view> name = matches.subcommand_name();
  if (!name || !Commands::is_known_name(*name)) return std::nullopt;
  return extract_subcommand(matches, out.command.emplace(), kCommands);
}

}  // namespace cli

// The zarn grammar declared in CLI11, as close to ours as CLI11 allows, for
// the side-by-side parse benchmark. Values bind to the fields of `ZarnValues`,
// which is what a CLI11 program parses into.
//
// What CLI11 cannot say the same way: it has no automatic `help` subcommand and
// no "help when bare" setting (the root and `live` require a subcommand
// instead), no argument groups without effect (CLI11 groups only title help
// sections), and a hidden subcommand is one in the empty group.
#pragma once

#include <CLI/CLI.hpp>

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace peers {

struct ZarnValues {
  struct { std::string id, mode = "listen"; } setup;
  struct {
    std::string id, mode = "listen";
    bool setup = false, live = false, psyche = false;
    std::uint64_t timeout = 500;
    std::optional<std::string> session_id;
    std::optional<std::uint64_t> pulse_interval;
  } poll;
  struct { std::string target; std::optional<std::string> from, reply_to; bool deferred = false; } send;
  struct { std::string target; std::optional<std::string> from; } ring;
  struct { bool online = false; } list;
  struct { std::optional<std::string> id; bool all = false; } stop;
  struct { std::optional<std::string> session_id; } cleanup_session;
  struct { std::optional<std::string> id; } reboot;
  struct { std::string id; std::optional<std::string> has_psyche; } signoff, stash;
  struct { std::string sender; std::optional<std::string> my_id; } reply;
  struct {
    struct { std::string id; std::optional<std::uint64_t> period; } start, revive;
    struct { std::optional<std::string> id; bool all = false; } stop;
    struct { std::optional<std::string> self_id; } commune, psyche_download, clear_psyche;
    struct { std::uint64_t seconds = 0; } pulse_wait;
    struct { std::string self_id; std::vector<std::string> summary; } context_save;
    struct { std::string id; } boot_spine;
    struct { std::string id; std::optional<std::string> has_psyche, message; } signoff;
    struct { std::string self_id; std::vector<std::string> message; } amend_signoff;
  } live;
  struct {
    std::string self_id, time_spec;
    std::optional<std::string> message_file;
    std::vector<std::string> message;
  } new_alarm;
  struct { std::optional<std::string> self_id; } list_working;
  struct { std::string self_id; std::uint64_t period = 0; std::uint32_t gen = 0; std::string session_name; } psyche_wrapper;
  struct { std::string spine_id, touch_id; } spine_wrapper, touch_wrapper;
  struct { bool fix = false; } doctor;
  struct { std::string session_uuid, self_id, psyche_id; } echo_commune;
};

// Declares the root `zarn` and its 28 subcommands, in order, on `app`.
void declare_zarn(CLI::App& app, ZarnValues& v);

}  // namespace peers

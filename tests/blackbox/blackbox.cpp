// Helpers of the black-box tests.
#include "tests/blackbox/blackbox.hpp"

#include <csignal>
#include <cstdlib>
#include <regex>

#include "zarn/harness/failure.hpp"

namespace blackbox {

// Runs a test program as a child process and checks what it printed and how it ended. `run` turns
// an `Invocation` into a `ChildRun`; with a limit on open files, it goes through a shell that sets
// the limit and then replaces itself with the program, so the status is still the program's own.
// The program's path is put among the arguments, as `$0`, before `/bin/sh` takes its place.
// `mask_times` and `without_sanitizer_reports` remove what varies between runs or builds, so that
// the `expect_` functions can compare exact text; these raise a failure on a mismatch.
test_support::ChildResult run(const Invocation& invocation) {
  test_support::ChildRun child;
  switch (invocation.program) {
    case Program::Suite: child.program = CLI_PARSE_EXE; break;
    case Program::Fixture: child.program = FIXTURE_EXE; break;
    case Program::Isolation: child.program = ISOLATION_FIXTURE_EXE; break;
    case Program::FatalFixture: child.program = FATAL_FIXTURE_EXE; break;
    case Program::ProbeFixture: child.program = PROBE_FIXTURE_EXE; break;
    case Program::Misbehaving: child.program = MISBEHAVING_FIXTURE_EXE; break;
  }
  child.args = invocation.args;
  if (invocation.open_files_limit != 0) {
    child.args.insert(child.args.begin(),
                      {"-c", "ulimit -n " + std::to_string(invocation.open_files_limit) + " && exec \"$0\" \"$@\"",
                       child.program});
    child.program = "/bin/sh";
  }
  child.env = invocation.env;
  // The same checks again with every case in worker processes, or in the
  // harness's own process.
  if (const char* in_process = std::getenv("TEST_CHILDREN_IN_PROCESS"); in_process != nullptr) {
    child.env.emplace("HARNESS_IN_PROCESS", in_process);
  }
  // Nor may the settings of a build system that runs these tests: a child
  // would write into its report files, or remove its premature-exit file.
  child.unset_prefixes = {"HARNESS_", "TEST_TOTAL_SHARDS", "TEST_SHARD_", "XML_OUTPUT_FILE",
                          "TEST_PREMATURE_EXIT_FILE", "TESTBRIDGE_"};
  child.stdout_mode = invocation.stdout_mode;
  child.signal_when_out_has = invocation.signal_when_out_has;
  child.signal_when_file_exists = invocation.signal_when_file_exists;
  child.signal = invocation.signal;
  child.time_limit_seconds = invocation.time_limit_seconds;
  return test_support::run_child(child);
}

// Replaces only times in the exact shape expected, so a change in the number of decimals still
// shows as a difference. "finished in 0.12s" becomes "finished in <T>s", and " <0.003s>" becomes "
// <T>".
std::string mask_times(std::string text) {
  static const std::regex finished("finished in [0-9]+\\.[0-9]{2}s");
  static const std::regex case_time(" <[0-9]+\\.[0-9]{3}s>");
  text = std::regex_replace(text, finished, "finished in <T>s");
  return std::regex_replace(text, case_time, " <T>");
}

namespace {

// The exit status with which a sanitizer built into this test (and so into
// the programs it runs, built alike) ends a process after its report, or 0.
#if defined(__SANITIZE_ADDRESS__)
constexpr int kSanitizerStatus = 1;
#elif defined(__SANITIZE_THREAD__)
// ThreadSanitizer's default exit status; AddressSanitizer's is 1. A run that sets another
// `exitcode` in the sanitizer's options would not match.
constexpr int kSanitizerStatus = 66;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
// The `__has_feature` test is nested, not joined with `&&`, because a preprocessor without it
// could not parse the call even in a condition that is already false.
constexpr int kSanitizerStatus = 1;
#elif __has_feature(thread_sanitizer)
constexpr int kSanitizerStatus = 66;
#else
constexpr int kSanitizerStatus = 0;
#endif
#else
constexpr int kSanitizerStatus = 0;
#endif

}  // namespace

// A sanitizer catches these three signals itself, reports and exits, so the signal never ends the
// process. Others keep the shell's form: SIGABRT, 6, gives 134 in any build.
int status_of_fatal_signal(int signal) {
  if (kSanitizerStatus != 0 && (signal == SIGSEGV || signal == SIGBUS || signal == SIGFPE)) {
    return kSanitizerStatus;
  }
  return 128 + signal;
}

std::string worker_end_by_fatal_signal(int signal, const char* name) {
  const int status = status_of_fatal_signal(signal);
  // The sanitizer statuses, 1 and 66, lie below 128, so they cannot be mistaken for 128 plus a
  // signal.
  if (status != 128 + signal) return "exit status " + std::to_string(status);
  return std::string("signal ") + name;
}

// Cuts each report from the start of the line holding the first marker to the end of the aborting
// line, so the text around it joins up as if there had been none.
std::string without_sanitizer_reports(std::string text) {
  const std::string start = "Sanitizer:DEADLYSIGNAL\n";
  const std::string end = "==ABORTING\n";
  for (std::size_t at = text.find(start); at != std::string::npos; at = text.find(start, at)) {
    const std::size_t line = text.rfind('\n', at);
    // The marker is found in the middle of a line, after the sanitizer's name and whatever
    // precedes it, so the cut goes back to just after the previous newline, or to 0 on the first
    // line.
    const std::size_t from = line == std::string::npos ? 0 : line + 1;
    const std::size_t to = text.find(end, at);
    // A report without its last line is left in place, for the failing comparison to show.
    if (to == std::string::npos) break;
    text.erase(from, to + end.size() - from);
    // The erased text has closed up, so what followed the report now begins at `from`; searching
    // on from the old `at` could pass over a second report.
    at = from;
  }
  return text;
}

// A final newline ends the last line and starts no new one: "a\nb\n" gives a and b, "a\n\n" gives
// a and an empty line, and an empty text gives none.
std::vector<std::string> lines_of(std::string_view text) {
  std::vector<std::string> lines;
  while (!text.empty()) {
    std::size_t end = text.find('\n');
    lines.emplace_back(text.substr(0, end));
    if (end == std::string_view::npos) break;
    text.remove_prefix(end + 1);
  }
  return lines;
}

void expect_text(std::string_view actual, std::string_view expected, std::string_view what) {
  if (actual == expected) return;
  std::vector<std::string> a = lines_of(actual);
  std::vector<std::string> e = lines_of(expected);
  std::size_t line = 0;
  while (line < a.size() && line < e.size() && a[line] == e[line]) ++line;
  std::string message = std::string(what) + ": texts differ at line " + std::to_string(line + 1) +
                        "\n  actual: " + (line < a.size() ? a[line] : "<end>") +
                        "\nexpected: " + (line < e.size() ? e[line] : "<end>") +
                        "\n--- whole actual text ---\n" + std::string(actual);
  zarn::harness::fail(message);
}

void expect_contains(std::string_view text, std::string_view part, std::string_view what) {
  if (text.find(part) != std::string_view::npos) return;
  zarn::harness::fail(std::string(what) + ": expected to find\n  " + std::string(part) +
                "\nin\n" + std::string(text));
}

// Both outputs go into the message, since the child is gone by then and they are the only trace of
// why it ended so.
void expect_status(const test_support::ChildResult& result, int status, std::string_view what) {
  if (result.exit_status == status) return;
  zarn::harness::fail(std::string(what) + ": exit status " + std::to_string(result.exit_status) +
                ", expected " + std::to_string(status) + "\n--- stdout ---\n" + result.out +
                "\n--- stderr ---\n" + result.err);
}

// Kept in byte order. The views point at literals and stay valid for the whole process, but the
// vector is built during static initialisation, so initialisers in other files must not read it.
const std::vector<std::string_view> kSuiteNames = {
    "parse_ask_alias",          "parse_cleanup_session",      "parse_cleanup_session_with_id",
    "parse_deliver_alias",      "parse_doctor",               "parse_doctor_fix",
    "parse_gsd_setup",          "parse_list",                 "parse_live_amend_signoff",
    "parse_live_clear_psyche",  "parse_live_commune",         "parse_live_commune_no_id",
    "parse_live_context_save",  "parse_live_list",            "parse_live_list_psyches",
    "parse_live_psyche_download", "parse_live_pulse_wait",    "parse_live_revive",
    "parse_live_revive_period", "parse_live_start",           "parse_live_start_period",
    "parse_live_stop",          "parse_live_stop_all",        "parse_poll_all_flags",
    "parse_poll_minimal",       "parse_poll_session_id",      "parse_reboot",
    "parse_reboot_without_id",  "parse_reply_deprecated",     "parse_ring",
    "parse_ring_without_from",  "parse_send",                 "parse_send_deferred",
    "parse_send_with_reply_to", "parse_send_without_from",    "parse_session_resume",
    "parse_setup",              "parse_setup_with_mode",      "parse_stash",
    "parse_stash_with_psyche",  "parse_stop_all",             "parse_stop_id",
    "reject_unknown_subcommand",
};

}  // namespace blackbox

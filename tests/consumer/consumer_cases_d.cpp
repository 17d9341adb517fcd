// Suites and tags, a set-up for a suite, and a listener, from an installed
// package: the set-up makes what its suite's cases read, and the listener
// says at the run's end how many cases it heard end (check_consumer.cmake
// reads it).
#include <cstddef>
#include <cstdio>
#include <string>
#include <zarn/harness/case.hpp>
#include <zarn/harness/check.hpp>
#include <zarn/harness/listener.hpp>
#include <zarn/harness/setup.hpp>

namespace {

std::string g_command;

struct EndCounter : zarn::harness::Listener {
  void run_started(std::size_t) override { ended = 0; }
  void case_finished(const zarn::harness::CaseEnd&) override { ++ended; }
  void run_finished(const zarn::harness::RunTotals&) override {
    std::fprintf(stderr, "the listener heard %zu cases end\n", ended);
  }
  std::size_t ended = 0;
};

}  // namespace

HARNESS_LISTENER(EndCounter);

HARNESS_SUITE_SETUP("commands") { g_command = "poll"; }
HARNESS_SUITE_TEARDOWN("commands") { g_command.clear(); }

HARNESS_CASE(reads_the_set_up_command, "commands", "fast,grammar") { HARNESS_CHECK(g_command == "poll"); }

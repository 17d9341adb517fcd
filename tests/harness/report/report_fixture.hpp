// Fixed events for the report tests: a few descriptors and finished cases, one of
// which printed everything a report must survive (quotes, backslashes, every
// control byte, ill-formed UTF-8, "]]>", non-ASCII text).
#pragma once

#include <chrono>
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "harness/report/reporter.hpp"
#include "zarn/harness/test_descriptor.hpp"

namespace report_fixture {

inline void noop() {}
inline void bench_noop(zarn::harness::Bencher&) {}

// A plain case declared at a fixed place, so that listings can be compared exactly.
constexpr zarn::harness::TestDescriptor declared(std::string_view name, const char* path, unsigned line,
                                           unsigned col) {
  zarn::harness::TestDescriptor d;
  d.name = name;
  d.where = {path, line, col};
  d.kind = zarn::harness::TestKind::Unit;
  d.function = &noop;
  return d;
}

constexpr zarn::harness::TestDescriptor ignored(zarn::harness::TestDescriptor d, std::optional<std::string_view> message) {
  d.ignore = true;
  d.ignore_message = message;
  return d;
}

constexpr zarn::harness::TestDescriptor must_fail(zarn::harness::TestDescriptor d) {
  d.must_fail = {zarn::harness::MustFail::Mode::Yes, {}};
  return d;
}

constexpr zarn::harness::TestDescriptor benchmark(zarn::harness::TestDescriptor d) {
  d.kind = zarn::harness::TestKind::Unknown;
  d.function = nullptr;
  d.bench_function = &bench_noop;
  return d;
}

inline constexpr zarn::harness::TestDescriptor kPasses = declared("plain::passes", "tests/plain.cpp", 10, 5);
inline constexpr zarn::harness::TestDescriptor kFails = declared("fails_loudly", "tests/plain.cpp", 11, 5);
inline constexpr zarn::harness::TestDescriptor kIgnored =
    ignored(declared("skipped \"for now\"", "tests/plain.cpp", 12, 5), "needs <network> & \"time\"");
inline constexpr zarn::harness::TestDescriptor kSlow = declared("slow::suite::one", "tests/plain.cpp", 13, 5);
inline constexpr zarn::harness::TestDescriptor kMustFail = must_fail(declared("must_fail_case", "tests/plain.cpp", 14, 5));
inline constexpr zarn::harness::TestDescriptor kBench = benchmark(declared("bench_sum", "bench/sum.cpp", 3, 1));

// A captured output holding every hazard, and what a reader of each format gets
// back: ill-formed bytes as U+FFFD; in XML also the forbidden controls as their
// Control Pictures (U+2400 + code).
struct Hazard {
  std::string raw;
  std::string as_json_reads_it;
  std::string as_xml_reads_it;
};

inline Hazard hazard() {
  Hazard h;
  const auto all = [&](std::string_view text) {
    h.raw += text;
    h.as_json_reads_it += text;
    h.as_xml_reads_it += text;
  };
  all("quote \" apostrophe ' backslash \\ amp & lt < gt > controls:");
  for (int byte = 0; byte < 0x20; ++byte) {
    h.raw += static_cast<char>(byte);
    h.as_json_reads_it += static_cast<char>(byte);
    if (byte == '\t' || byte == '\n' || byte == '\r') {
      h.as_xml_reads_it += static_cast<char>(byte);
    } else {
      h.as_xml_reads_it += std::string{'\xE2', '\x90', static_cast<char>(0x80 + byte)};
    }
  }
  h.raw += " bad \xff\xc3( ";
  h.as_json_reads_it += " bad \xEF\xBF\xBD\xEF\xBF\xBD( ";
  h.as_xml_reads_it += " bad \xEF\xBF\xBD\xEF\xBF\xBD( ";
  all("cdata ]]> non-ascii Gr\xc3\xbc\xc3\x9f" "e \xe2\x9c\x93 \xf0\x9f\x98\x80\n");
  return h;
}

inline zarn::harness::CaseResult result(const zarn::harness::TestDescriptor& test, zarn::harness::Outcome outcome,
                                  std::string message = {}, std::string captured = {},
                                  std::optional<std::chrono::nanoseconds> exec_time = {}) {
  zarn::harness::CaseResult r;
  r.test = &test;
  r.outcome = outcome;
  r.message = std::move(message);
  r.captured = std::move(captured);
  r.exec_time = exec_time;
  return r;
}

// A run with one case of every outcome, the failing one carrying the hazards.
inline std::vector<zarn::harness::CaseResult> hazardous_run() {
  using zarn::harness::Outcome;
  using namespace std::chrono_literals;
  std::vector<zarn::harness::CaseResult> results;
  results.push_back(result(kPasses, Outcome::Passed, {}, "printed\n", 1500us));
  results.push_back(result(kFails, Outcome::Failed, "left \"1\" != right \xff\n", hazard().raw, 2ms));
  results.push_back(result(kIgnored, Outcome::Ignored));
  results.push_back(result(kSlow, Outcome::FailedTimeLimit, {}, {}, 3s));
  zarn::harness::CaseResult not_failing = result(kMustFail, Outcome::Failed, "test did not fail as expected", {}, 1ms);
  not_failing.note = not_failing.message;
  results.push_back(not_failing);
  zarn::harness::CaseResult measured = result(kBench, Outcome::Measured, {}, {}, 20ms);
  measured.bench_ns_per_iter = 1234;
  measured.bench_deviation_ns = 56;
  results.push_back(measured);
  return results;
}

inline zarn::harness::RunCounts hazardous_counts() {
  zarn::harness::RunCounts counts;
  counts.passed = 1;
  counts.failed = 3;
  counts.ignored = 1;
  counts.measured = 1;
  counts.filtered_out = 7;
  counts.elapsed = std::chrono::milliseconds(2500);
  return counts;
}

}  // namespace report_fixture

// The handover to a worker started afresh, both ways.
#include "harness/run/worker_handover.hpp"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <vector>

#include "harness/run/failure_notice.hpp"
#include "harness/run/registry.hpp"
#include "harness/run/worker_protocol.hpp"

namespace zarn::harness {

namespace {

// Both ends are the same program on the same machine: numbers travel as
// fixed-size numbers in this machine's order, texts after their size.
void encode_number(std::uint64_t number, std::string& bytes) {
  bytes.append(reinterpret_cast<const char*>(&number), sizeof number);
}

bool decode_number(std::string_view& bytes, std::uint64_t& number) {
  if (bytes.size() < sizeof number) return false;
  std::memcpy(&number, bytes.data(), sizeof number);
  bytes.remove_prefix(sizeof number);
  return true;
}

void encode_text(std::string_view text, std::string& bytes) {
  encode_number(text.size(), bytes);
  bytes.append(text);
}

bool decode_text(std::string_view& bytes, std::string& text) {
  std::uint64_t size = 0;
  if (!decode_number(bytes, size) || size > bytes.size()) return false;
  text.assign(bytes.substr(0, static_cast<std::size_t>(size)));
  bytes.remove_prefix(static_cast<std::size_t>(size));
  return true;
}

void encode_threshold(const TimeThreshold& threshold, std::string& bytes) {
  encode_number(threshold.warn_ms, bytes);
  encode_number(threshold.critical_ms, bytes);
}

bool decode_threshold(std::string_view& bytes, TimeThreshold& threshold) {
  return decode_number(bytes, threshold.warn_ms) && decode_number(bytes, threshold.critical_ms);
}

bool decode_flag(std::string_view& bytes, bool& flag) {
  std::uint64_t number = 0;
  if (!decode_number(bytes, number) || number > 1) return false;
  flag = number != 0;
  return true;
}

// What the worker rebuilds, owned for its life.
struct Rebuilt {
  WorkerSettings settings;
  CaseBoard board;
  std::vector<PlannedCase> plan;
  // Copies of cases the coordinator runs although their descriptor says
  // ignored (--include-ignored); made at their exact number.
  std::vector<TestDescriptor> adjusted;
};

Result<void> decode(std::string_view bytes, std::span<const TestDescriptor* const> registry, Rebuilt& rebuilt) {
  const Error garbled{"the worker could not read what its coordinator handed over"};
  WorkerSettings& settings = rebuilt.settings;
  std::uint64_t slot = 0;
  std::uint64_t stack_size = 0;
  std::uint64_t backtraces = 0;
  bool thresholds = false;
  if (!decode_number(bytes, settings.mark) || !decode_number(bytes, slot) || !decode_number(bytes, stack_size) ||
      !decode_flag(bytes, settings.capture) || !decode_flag(bytes, settings.fail_fast) ||
      !decode_flag(bytes, settings.gated) || !decode_flag(bytes, settings.case_settings.capture) ||
      !decode_flag(bytes, settings.case_settings.ensure_time) || !decode_flag(bytes, thresholds) ||
      !decode_number(bytes, backtraces) || backtraces > static_cast<std::uint64_t>(BacktraceRequest::Full)) {
    return garbled;
  }
  settings.slot = static_cast<std::size_t>(slot);
  settings.stack_size = static_cast<std::size_t>(stack_size);
  if (thresholds) {
    TimeThresholds& kept = settings.case_settings.thresholds.emplace();
    if (!decode_threshold(bytes, kept.unit) || !decode_threshold(bytes, kept.integration) ||
        !decode_threshold(bytes, kept.doc)) {
      return garbled;
    }
  }
  request_backtraces(static_cast<BacktraceRequest>(backtraces));
  CaseBoard::Handover board;
  if (!decode_text(bytes, board.memory) || !decode_number(bytes, board.positions) ||
      !decode_number(bytes, board.workers)) {
    return garbled;
  }
  if (Result<void> opened = rebuilt.board.take_over(board); !opened) return opened;

  Result<std::vector<const TestDescriptor*>> cases = take_over_registry(registry);
  if (!cases) return std::move(cases).cause();
  std::unordered_map<std::string_view, const TestDescriptor*> by_name;
  by_name.reserve(cases.value().size());
  for (const TestDescriptor* test : cases.value()) by_name.emplace(test->name, test);

  std::uint64_t size = 0;
  if (!decode_number(bytes, size) || size > cases.value().size()) return garbled;
  std::vector<std::pair<const TestDescriptor*, PlannedCase::Plan>> planned;
  planned.reserve(static_cast<std::size_t>(size));
  std::size_t adjusted = 0;
  std::string name;
  for (std::uint64_t i = 0; i < size; ++i) {
    std::uint64_t plan = 0;
    if (!decode_number(bytes, plan) || plan > static_cast<std::uint64_t>(PlannedCase::Plan::ReportIgnored) ||
        !decode_text(bytes, name)) {
      return garbled;
    }
    const auto found = by_name.find(name);
    if (found == by_name.end()) {
      return Error{"a worker process found no case '" + name + "' in its program: the cases handed to the harness " +
                   "must be the same in every process of the program"};
    }
    const auto kind = static_cast<PlannedCase::Plan>(plan);
    if (kind != PlannedCase::Plan::ReportIgnored && found->second->ignore) ++adjusted;
    planned.emplace_back(found->second, kind);
  }
  rebuilt.adjusted.reserve(adjusted);
  rebuilt.plan.reserve(planned.size());
  for (auto [test, kind] : planned) {
    if (kind != PlannedCase::Plan::ReportIgnored && test->ignore) {
      rebuilt.adjusted.push_back(*test);
      rebuilt.adjusted.back().ignore = false;
      test = &rebuilt.adjusted.back();
    }
    rebuilt.plan.push_back({test, kind});
  }
  settings.plan = &rebuilt.plan;
  settings.board = &rebuilt.board;
  return {};
}

}  // namespace

std::string encode_handover(const WorkerSettings& settings, const CaseBoard& board) {
  std::string bytes;
  encode_number(settings.mark, bytes);
  encode_number(settings.slot, bytes);
  encode_number(settings.stack_size, bytes);
  encode_number(settings.capture, bytes);
  encode_number(settings.fail_fast, bytes);
  encode_number(settings.gated, bytes);
  encode_number(settings.case_settings.capture, bytes);
  encode_number(settings.case_settings.ensure_time, bytes);
  encode_number(settings.case_settings.thresholds.has_value(), bytes);
  encode_number(static_cast<std::uint64_t>(requested_backtraces()), bytes);
  if (const auto& thresholds = settings.case_settings.thresholds) {
    encode_threshold(thresholds->unit, bytes);
    encode_threshold(thresholds->integration, bytes);
    encode_threshold(thresholds->doc, bytes);
  }
  const CaseBoard::Handover shared = board.hand_over();
  encode_text(shared.memory, bytes);
  encode_number(shared.positions, bytes);
  encode_number(shared.workers, bytes);
  encode_number(settings.plan->size(), bytes);
  for (const PlannedCase& planned : *settings.plan) {
    encode_number(static_cast<std::uint64_t>(planned.plan), bytes);
    encode_text(planned.test->name, bytes);
  }
  return bytes;
}

void serve_handed_over(platform::StartedWorker& started, std::span<const TestDescriptor* const> registry) {
  // Lives until the process ends: cases may keep threads running after the last.
  auto* rebuilt = new Rebuilt();
  if (Result<void> decoded = decode(started.handover, registry, *rebuilt); !decoded) {
    // Read by the coordinator as a worker refused its start.
    std::string message;
    worker_protocol::write_thread_refused(message, rebuilt->settings.mark, decoded.error());
    platform::write_all(started.answers, message.data(), message.size());
    std::_Exit(1);
  }
  started.handover = std::string();
  run_worker(rebuilt->settings, started.requests, started.answers);
  std::fflush(nullptr);
  std::_Exit(0);
}

}  // namespace zarn::harness

// The handover to a worker started afresh, both ways.
#include "harness/run/worker_handover.hpp"

#include <cstdio>
#include <cstdlib>
#include <deque>
#include <optional>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <vector>

#include "harness/platform/program_image.hpp"
#include "harness/run/byte_fields.hpp"
#include "harness/run/failure_notice.hpp"
#include "harness/run/registry.hpp"
#include "harness/run/worker_protocol.hpp"

namespace zarn::harness {

namespace {

using byte_fields::put_number;
using byte_fields::put_text;
using byte_fields::take_number;
using byte_fields::take_text;

// The fields go out without names or tags, so `decode_threshold` has to read them back in this
// same order, warning limit first.
void encode_threshold(const TimeThreshold& threshold, std::string& bytes) {
  put_number(threshold.warn_ms, bytes);
  put_number(threshold.critical_ms, bytes);
}

bool decode_threshold(std::string_view& bytes, TimeThreshold& threshold) {
  return take_number(bytes, threshold.warn_ms) && take_number(bytes, threshold.critical_ms);
}

// Flags travel as numbers, and only 0 and 1 are accepted: a 2 means that the reader is no longer
// in step with the writer. `flag` keeps its old value on failure.
bool decode_flag(std::string_view& bytes, bool& flag) {
  std::uint64_t number = 0;
  if (!take_number(bytes, number) || number > 1) return false;
  flag = number != 0;
  return true;
}

// What the worker rebuilds, owned for its life.
struct Rebuilt {
  // Once decoded, the settings hold pointers to `board` and `plan` below, so a Rebuilt must stay
  // at one address for as long as cases are served.
  WorkerSettings settings;
  CaseBoard board;
  std::vector<PlannedCase> plan;
  // The cases described whole, and copies of cases of the registry that the
  // coordinator runs although their descriptor says ignored
  // (--include-ignored), with the texts they point into.
  std::deque<TestDescriptor> descriptors;
  // A deque, because growing it at the end leaves the existing elements where they are. In a
  // vector, a reallocation would move the strings and leave the views into short ones dangling;
  // the same holds for pointers to `descriptors`.
  std::deque<std::string> texts;
};

// A case is described whole when its code and row lie in the program's own
// image: then the worker runs exactly the descriptor the coordinator planned
// (one made while running, a test's own plan, an adjusted copy). Else it is
// named, and the worker finds it in the registry.
std::uint64_t offset_of(std::uintptr_t address, bool& in_image) {
  // A null address is a valid "none" and leaves `in_image` alone, so a case with only one of its
  // functions set can still be described whole. The offset is shifted by one to keep the two
  // apart: offset 0 is sent as 1, offset 64 as 65.
  if (address == 0) return 0;
  const std::optional<std::uint64_t> offset = platform::offset_in_program(reinterpret_cast<const void*>(address));
  if (!offset) in_image = false;
  return offset ? *offset + 1 : 0;  // 0 stays "none"
}

// Undoes the shift made by `offset_of`: 65 becomes the address at offset 64 of this process's
// image, and 0 becomes null again.
std::uintptr_t address_of(std::uint64_t offset) {
  return offset == 0 ? 0 : reinterpret_cast<std::uintptr_t>(platform::address_in_program(offset - 1));
}

void encode_case(const TestDescriptor& test, std::string& bytes) {
  put_text(test.name, bytes);
  bool in_image = true;
  // All four addresses are looked up before anything about them is written, since a single one
  // outside the image makes the whole case travel by name.
  const std::uint64_t offsets[] = {
      offset_of(reinterpret_cast<std::uintptr_t>(test.function), in_image),
      offset_of(reinterpret_cast<std::uintptr_t>(test.bench_function), in_image),
      offset_of(reinterpret_cast<std::uintptr_t>(test.row_function), in_image),
      offset_of(reinterpret_cast<std::uintptr_t>(test.row), in_image),
  };
  put_number(in_image, bytes);
  // For a named case the record ends here, with its name and a 0 flag; `decode` reads no further
  // fields for it.
  if (!in_image) return;
  for (std::uint64_t offset : offsets) put_number(offset, bytes);
  put_number(test.ignore, bytes);
  // Sent apart from the text, so that a case ignored with an empty message differs from one
  // without a message.
  put_number(test.ignore_message.has_value(), bytes);
  put_text(test.ignore_message.value_or(std::string_view()), bytes);
  put_text(test.where.file, bytes);
  put_number(test.where.line, bytes);
  put_number(test.where.column, bytes);
  put_number(static_cast<std::uint64_t>(test.must_fail.mode), bytes);
  put_text(test.must_fail.expected, bytes);
  put_number(static_cast<std::uint64_t>(test.kind), bytes);
  put_text(test.suite, bytes);
  put_text(test.tags, bytes);
}

// The text is copied into `rebuilt.texts` and the view points at that copy, so it stays valid
// after the handover bytes are released.
bool decode_kept_text(std::string_view& bytes, Rebuilt& rebuilt, std::string_view& text) {
  std::string& kept = rebuilt.texts.emplace_back();
  if (!take_text(bytes, kept)) return false;
  text = kept;
  return true;
}

// Reads what `encode_case` wrote after the name and the flag, which `decode` has already taken.
// `test` is set only when every field was read; on failure the half-filled descriptor stays in
// `rebuilt`, but the whole handover is then refused.
bool decode_described(std::string_view& bytes, std::string_view name, Rebuilt& rebuilt,
                      const TestDescriptor*& test) {
  std::uint64_t offsets[4] = {};
  for (std::uint64_t& offset : offsets) {
    if (!take_number(bytes, offset)) return false;
  }
  TestDescriptor& made = rebuilt.descriptors.emplace_back();
  made.name = name;
  bool has_message = false;
  std::string_view message;
  std::string_view file;
  std::uint64_t line = 0;
  std::uint64_t column = 0;
  std::uint64_t must_fail = 0;
  std::uint64_t kind = 0;
  // The reads follow the order of `encode_case` and stop at the first that fails. Both enum
  // numbers are held to their last enumerator before they are cast further down.
  if (!decode_flag(bytes, made.ignore) || !decode_flag(bytes, has_message) ||
      !decode_kept_text(bytes, rebuilt, message) || !decode_kept_text(bytes, rebuilt, file) ||
      !take_number(bytes, line) || !take_number(bytes, column) || !take_number(bytes, must_fail) ||
      must_fail > static_cast<std::uint64_t>(MustFail::Mode::YesWithText) ||
      !decode_kept_text(bytes, rebuilt, made.must_fail.expected) || !take_number(bytes, kind) ||
      kind > static_cast<std::uint64_t>(TestKind::Unknown) || !decode_kept_text(bytes, rebuilt, made.suite) ||
      !decode_kept_text(bytes, rebuilt, made.tags)) {
    return false;
  }
  if (has_message) made.ignore_message = message;
  // A bare pointer suffices for the file: it points into a kept std::string, which ends with a
  // null character.
  made.where = {file.data(), static_cast<unsigned>(line), static_cast<unsigned>(column)};
  made.must_fail.mode = static_cast<MustFail::Mode>(must_fail);
  made.kind = static_cast<TestKind>(kind);
  made.function = reinterpret_cast<TestFn>(address_of(offsets[0]));
  made.bench_function = reinterpret_cast<BenchFn>(address_of(offsets[1]));
  made.row_function = reinterpret_cast<RowFn>(address_of(offsets[2]));
  made.row = reinterpret_cast<const void*>(address_of(offsets[3]));
  test = &made;
  return true;
}

// Reads the fields in the order `encode_handover` writes them. The mark comes first, so that a
// failure in any later field can still be answered with a message that carries it.
Result<void> decode(std::string_view bytes, std::span<const TestDescriptor* const> registry, Rebuilt& rebuilt) {
  const Error garbled{"the worker could not read what its coordinator handed over"};
  WorkerSettings& settings = rebuilt.settings;
  std::uint64_t slot = 0;
  std::uint64_t stack_size = 0;
  std::uint64_t backtraces = 0;
  bool thresholds = false;
  if (!take_number(bytes, settings.mark) || !take_number(bytes, slot) || !take_number(bytes, stack_size) ||
      !decode_flag(bytes, settings.capture) || !decode_flag(bytes, settings.fail_fast) ||
      !decode_flag(bytes, settings.gated) || !decode_flag(bytes, settings.case_settings.capture) ||
      !decode_flag(bytes, settings.case_settings.ensure_time) || !decode_flag(bytes, thresholds) ||
      !take_number(bytes, backtraces) || backtraces > static_cast<std::uint64_t>(BacktraceRequest::Full)) {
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
  // This setting belongs to the process and not to WorkerSettings, so a fresh process has to be
  // given it before any case runs.
  request_backtraces(static_cast<BacktraceRequest>(backtraces));
  CaseBoard::Handover board;
  if (!take_text(bytes, board.memory) || !take_number(bytes, board.positions) ||
      !take_number(bytes, board.workers)) {
    return garbled;
  }
  if (Result<void> opened = rebuilt.board.take_over(board); !opened) return opened;

  // The registry, looked at only for a case named rather than described.
  std::optional<std::unordered_map<std::string_view, const TestDescriptor*>> by_name;
  std::optional<std::vector<const TestDescriptor*>> cases;
  std::uint64_t size = 0;
  // Each case takes up at least a byte, so a count above the bytes left cannot be right: 1000
  // cases with 20 bytes remaining is refused here, before the reserve below could ask for memory
  // on its word.
  if (!take_number(bytes, size) || size > bytes.size()) return garbled;
  rebuilt.plan.reserve(static_cast<std::size_t>(size));
  for (std::uint64_t i = 0; i < size; ++i) {
    std::uint64_t plan = 0;
    std::string_view name;
    bool described = false;
    if (!take_number(bytes, plan) || plan > static_cast<std::uint64_t>(PlannedCase::Plan::ReportIgnored) ||
        !decode_kept_text(bytes, rebuilt, name) || !decode_flag(bytes, described)) {
      return garbled;
    }
    const auto kind = static_cast<PlannedCase::Plan>(plan);
    const TestDescriptor* test = nullptr;
    if (described) {
      if (!decode_described(bytes, name, rebuilt, test)) return garbled;
      rebuilt.plan.push_back({test, kind});
      continue;
    }
    // Built at the first named case and reused for the later ones; a plan whose cases are all
    // described never touches the registry.
    if (!by_name) {
      Result<std::vector<const TestDescriptor*>> taken = take_over_registry(registry);
      if (!taken) return std::move(taken).cause();
      cases = std::move(taken.value());
      by_name.emplace();
      by_name->reserve(cases->size());
      // `emplace` leaves an existing entry alone, so if two cases shared a name, the first in the
      // list would be found.
      for (const TestDescriptor* registered : *cases) by_name->emplace(registered->name, registered);
    }
    const auto found = by_name->find(name);
    if (found == by_name->end()) {
      return Error{"a worker process found no case '" + std::string(name) + "' in its program: the cases handed " +
                   "to the harness must be the same in every process of the program"};
    }
    test = found->second;
    // The coordinator planned to run this case, so the ignore mark is cleared on a copy; the
    // registry's descriptor is const and stays as it was.
    if (kind != PlannedCase::Plan::ReportIgnored && test->ignore) {
      TestDescriptor& copy = rebuilt.descriptors.emplace_back(*test);
      copy.ignore = false;
      test = &copy;
    }
    rebuilt.plan.push_back({test, kind});
  }
  settings.plan = &rebuilt.plan;
  settings.board = &rebuilt.board;
  return {};
}

}  // namespace

// Every field here has its counterpart in `decode`, so a change to the order or the set of fields
// must be made in both. `settings.plan` must be set, as it is dereferenced; the board comes from
// the parameter, not from `settings.board`.
std::string encode_handover(const WorkerSettings& settings, const CaseBoard& board) {
  std::string bytes;
  put_number(settings.mark, bytes);
  put_number(settings.slot, bytes);
  put_number(settings.stack_size, bytes);
  put_number(settings.capture, bytes);
  put_number(settings.fail_fast, bytes);
  put_number(settings.gated, bytes);
  put_number(settings.case_settings.capture, bytes);
  put_number(settings.case_settings.ensure_time, bytes);
  put_number(settings.case_settings.thresholds.has_value(), bytes);
  put_number(static_cast<std::uint64_t>(requested_backtraces()), bytes);
  if (const auto& thresholds = settings.case_settings.thresholds) {
    encode_threshold(thresholds->unit, bytes);
    encode_threshold(thresholds->integration, bytes);
    encode_threshold(thresholds->doc, bytes);
  }
  const CaseBoard::Handover shared = board.hand_over();
  put_text(shared.memory, bytes);
  put_number(shared.positions, bytes);
  put_number(shared.workers, bytes);
  put_number(settings.plan->size(), bytes);
  for (const PlannedCase& planned : *settings.plan) {
    put_number(static_cast<std::uint64_t>(planned.plan), bytes);
    encode_case(*planned.test, bytes);
  }
  return bytes;
}

void serve_handed_over(platform::StartedWorker& started, std::span<const TestDescriptor* const> registry) {
  // Lives until the process ends: cases may keep threads running after the last.
  auto* rebuilt = new Rebuilt();
  if (Result<void> decoded = decode(started.handover, registry, *rebuilt); !decoded) {
    // Read by the coordinator as a worker refused its start.
    std::string message;
    // The mark is the one decoded so far, or 0 if even that could not be read.
    worker_protocol::write_thread_refused(message, rebuilt->settings.mark, decoded.error());
    platform::write_all(started.answers, message.data(), message.size());
    std::_Exit(1);
  }
  // Frees the encoded text before the cases run; the plan's names and texts are views of the
  // copies in `rebuilt`, not of this string.
  started.handover = std::string();
  run_worker(rebuilt->settings, started.requests, started.answers);
  // `_Exit` runs no static destructors or atexit handlers and need not flush the C streams, so
  // what is still buffered is written out first.
  std::fflush(nullptr);
  std::_Exit(0);
}

}  // namespace zarn::harness

// The bytes of the messages between the coordinator and its workers.
#include "harness/run/worker_protocol.hpp"

#include <cstring>

#include "harness/run/byte_fields.hpp"

namespace zarn::harness::worker_protocol {

namespace {

// Turns answers into byte strings for the pipe and takes them back out of whatever has arrived.
// Each `write_` function calls `begin`, puts its fields and calls `seal`, which can fill in the
// size only then. `read_answer` reverses this: it matches the mark, reads the size, waits for the
// whole body, then hands it to `take_body`, which picks the fields by kind. Fields carry no tags,
// so the putting and taking sides must keep the same order.
constexpr std::size_t kHead = 2 * sizeof(std::uint64_t);  // the mark and the size

using byte_fields::put_number;
using byte_fields::put_text;
using byte_fields::take_number;
using byte_fields::take_text;

// The order here is the format: `take_result` reads these eight fields back by position, so a
// field added or moved here must be added or moved there too.
void put_result(const CaseResult& result, std::string& bytes) {
  put_number(static_cast<std::uint64_t>(result.outcome), bytes);
  put_number(static_cast<std::uint64_t>(result.time_class), bytes);
  put_number(result.exec_time.has_value(), bytes);
  // The time is put even when there is none, as 0, so that the numbers ahead of the texts do not
  // shift. The flag before it tells a missing time from a measured 0.
  put_number(static_cast<std::uint64_t>(result.exec_time ? result.exec_time->count() : 0), bytes);
  put_number(result.bench_ns_per_iter, bytes);
  put_number(result.bench_deviation_ns, bytes);
  put_text(result.message, bytes);
  put_text(result.note, bytes);
}

bool take_result(std::string_view& bytes, CaseResult& result) {
  std::uint64_t outcome = 0;
  std::uint64_t time_class = 0;
  std::uint64_t has_time = 0;
  std::uint64_t time = 0;
  // Takes straight into `result` where no check is needed. On false, `result` may be partly filled
  // and must not be used.
  if (!take_number(bytes, outcome) || !take_number(bytes, time_class) || !take_number(bytes, has_time) ||
      !take_number(bytes, time) || !take_number(bytes, result.bench_ns_per_iter) ||
      !take_number(bytes, result.bench_deviation_ns) || !take_text(bytes, result.message) ||
      !take_text(bytes, result.note)) {
    return false;
  }
  // The bounds are checked on the raw numbers, before the casts. An enumerator placed after
  // `Measured` or `Critical` would be refused here until the bound is moved.
  if (outcome > static_cast<std::uint64_t>(Outcome::Measured) ||
      time_class > static_cast<std::uint64_t>(TimeClass::Critical) || has_time > 1) {
    return false;
  }
  result.outcome = static_cast<Outcome>(outcome);
  result.time_class = static_cast<TimeClass>(time_class);
  // Without the flag `exec_time` is left as it was, which is empty in the fresh answer
  // `read_answer` passes down.
  if (has_time != 0) result.exec_time = std::chrono::nanoseconds(static_cast<std::int64_t>(time));
  return true;
}

void begin(std::string& message, std::uint64_t mark, Kind kind) {
  message.clear();
  put_number(mark, message);
  put_number(0, message);  // the size, filled in by `seal`
  put_number(static_cast<std::uint64_t>(kind), message);
}

void seal(std::string& message) {
  // Needs `begin` to have run: on a message shorter than the head this subtraction would wrap. The
  // kind counts towards the size, so a Starting message has size 16 and is 32 bytes long.
  const std::uint64_t size = message.size() - kHead;
  message.replace(sizeof size, sizeof size, reinterpret_cast<const char*>(&size), sizeof size);
}

// What follows the kind in a message's body; false when the body is not one
// of that kind, exactly.
bool take_body(std::string_view body, Answer& answer) {
  switch (answer.kind) {
    case Kind::Ready: break;
    case Kind::ThreadRefused:
      if (!take_text(body, answer.reason)) return false;
      break;
    case Kind::Ignored:
    case Kind::Starting:
      if (!take_number(body, answer.position)) return false;
      break;
    case Kind::Result:
      if (!take_number(body, answer.position) || !take_result(body, answer.result) ||
          !take_number(body, answer.output.start) || !take_number(body, answer.output.end)) {
        return false;
      }
      break;
    default: return false;
  }
  // Left-over bytes mean the size and the kind disagree, which is as bad as a body cut short.
  return body.empty();
}

}  // namespace

void write_ready(std::string& message, std::uint64_t mark) {
  begin(message, mark, Kind::Ready);
  seal(message);
}

void write_thread_refused(std::string& message, std::uint64_t mark, std::string_view reason) {
  begin(message, mark, Kind::ThreadRefused);
  put_text(reason, message);
  seal(message);
}

void write_ignored(std::string& message, std::uint64_t mark, std::uint64_t position) {
  begin(message, mark, Kind::Ignored);
  put_number(position, message);
  seal(message);
}

void write_starting(std::string& message, std::uint64_t mark, std::uint64_t position) {
  begin(message, mark, Kind::Starting);
  put_number(position, message);
  seal(message);
}

void write_result(std::string& message, std::uint64_t mark, std::uint64_t position, const CaseResult& result,
                  OutputSpan output) {
  begin(message, mark, Kind::Result);
  put_number(position, message);
  put_result(result, message);
  put_number(output.start, message);
  put_number(output.end, message);
  seal(message);
}

Read read_answer(std::string_view inbox, std::uint64_t mark) {
  Read read;
  char mark_bytes[sizeof mark];
  std::memcpy(mark_bytes, &mark, sizeof mark);
  const std::string_view marked(mark_bytes, sizeof mark_bytes);
  // Whatever of the inbox could still be the start of a mark is kept.
  const std::size_t compared = std::min(inbox.size(), marked.size());
  if (inbox.substr(0, compared) != marked.substr(0, compared)) {
    // Skipped up to where a mark begins, or may begin with its rest still
    // to come.
    read.status = Read::Status::Foreign;
    // The first byte is already known not to begin a mark, so at least one byte is skipped and the
    // caller always advances. With a mark of bytes ABCDEFGH and an inbox of xxABC, the length
    // becomes 2 and ABC stays for the next read.
    read.length = 1;
    while (read.length < inbox.size()) {
      const std::string_view rest = inbox.substr(read.length, marked.size());
      if (rest == marked.substr(0, rest.size())) break;
      ++read.length;
    }
    return read;
  }
  if (inbox.size() < sizeof mark) return read;
  std::string_view bytes = inbox.substr(sizeof mark);
  std::uint64_t size = 0;
  if (!take_number(bytes, size)) return read;
  // Checked before waiting for the body: otherwise an absurd size would look Partial and be waited
  // for without end.
  if (size > kLongestMessage) {
    read.status = Read::Status::Garbled;
    return read;
  }
  // Partial leaves `length` at 0: nothing is used up, and the same bytes are read again from the
  // mark once more have come.
  if (bytes.size() < size) return read;
  std::string_view body = bytes.substr(0, size);
  read.length = kHead + size;
  std::uint64_t kind = 0;
  if (!take_number(body, kind) || kind > static_cast<std::uint64_t>(Kind::Starting)) {
    read.status = Read::Status::Garbled;
    return read;
  }
  read.answer.kind = static_cast<Kind>(kind);
  read.status = take_body(body, read.answer) ? Read::Status::Whole : Read::Status::Garbled;
  return read;
}

}  // namespace zarn::harness::worker_protocol

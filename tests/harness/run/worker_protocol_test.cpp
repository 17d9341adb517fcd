// The messages between the coordinator and its workers, without a worker:
// every kind of message, and a result of every outcome and time class, comes
// back as it went; and what a case can put on the pipe (foreign bytes, a size
// no worker sends, a message cut short, a body that is not its kind's, values
// out of range) is never taken for an answer.
#include <chrono>
#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>
#include <vector>

#include "harness/run/worker_protocol.hpp"
#include "zarn/harness/case.hpp"
#include "zarn/harness/check.hpp"
#include "zarn/harness/context.hpp"

namespace {

namespace protocol = zarn::harness::worker_protocol;
using Status = protocol::Read::Status;
using Kind = protocol::Kind;
using zarn::harness::CaseResult;
using zarn::harness::Outcome;
using zarn::harness::TimeClass;

constexpr std::uint64_t kMark = 0x5a17'c0de'1234'abcdULL;

// Where the fixed fields of a result message lie: the mark, the size, the
// kind, the position, then the result's outcome, time class and whether it
// has a time.
constexpr std::size_t kSizeAt = 8;
constexpr std::size_t kKindAt = 16;
constexpr std::size_t kOutcomeAt = 32;
constexpr std::size_t kTimeClassAt = 40;
constexpr std::size_t kHasTimeAt = 48;

void put_at(std::string& message, std::size_t at, std::uint64_t value) {
  message.replace(at, sizeof value, reinterpret_cast<const char*>(&value), sizeof value);
}

std::string result_message(const CaseResult& result, std::uint64_t position = 3,
                           protocol::OutputSpan output = {5, 9}) {
  std::string message;
  protocol::write_result(message, kMark, position, result, output);
  return message;
}

protocol::Read read_whole(const std::string& message) {
  const protocol::Read read = protocol::read_answer(message, kMark);
  HARNESS_REQUIRE(read.status == Status::Whole);
  HARNESS_CHECK(read.length == message.size());
  return read;
}

}  // namespace

HARNESS_CASE(every_outcome_and_time_class_comes_back_as_it_went) {
  const Outcome outcomes[] = {Outcome::Passed, Outcome::Failed, Outcome::FailedTimeLimit, Outcome::Ignored,
                              Outcome::Measured};
  const TimeClass classes[] = {TimeClass::Normal, TimeClass::Warn, TimeClass::Critical};
  for (Outcome outcome : outcomes) {
    for (TimeClass time_class : classes) {
      for (bool timed : {true, false}) {
        HARNESS_INFO("outcome " << static_cast<int>(outcome) << ", time class " << static_cast<int>(time_class)
                                << (timed ? ", timed" : ", untimed"));
        CaseResult sent;
        sent.outcome = outcome;
        sent.time_class = time_class;
        sent.message = std::string("a message\nwith a line break and a \0 byte", 40);
        sent.note = "a note";
        if (timed) sent.exec_time = std::chrono::nanoseconds(1234567);
        sent.bench_ns_per_iter = 42;
        sent.bench_deviation_ns = 7;
        const protocol::Read read = read_whole(result_message(sent, 3, {5, 9}));
        const CaseResult& got = read.answer.result;
        HARNESS_CHECK(read.answer.kind == Kind::Result);
        HARNESS_CHECK(read.answer.position == 3u);
        HARNESS_CHECK(read.answer.output.start == 5u);
        HARNESS_CHECK(read.answer.output.end == 9u);
        HARNESS_CHECK(got.outcome == outcome);
        HARNESS_CHECK(got.time_class == time_class);
        HARNESS_CHECK(got.message == sent.message);
        HARNESS_CHECK(got.note == sent.note);
        HARNESS_CHECK(got.exec_time == sent.exec_time);
        HARNESS_CHECK(got.bench_ns_per_iter == 42u);
        HARNESS_CHECK(got.bench_deviation_ns == 7u);
      }
    }
  }
}

HARNESS_CASE(every_other_kind_comes_back_as_it_went) {
  std::string ready;
  protocol::write_ready(ready, kMark);
  std::string refused;
  protocol::write_thread_refused(refused, kMark, "Resource temporarily unavailable (os error 11)");
  std::string ignored;
  protocol::write_ignored(ignored, kMark, 7);
  std::string starting;
  protocol::write_starting(starting, kMark, 1u << 20);
  struct Row {
    const char* what;
    const std::string& message;
    Kind kind;
    std::uint64_t position;
    std::string_view reason;
  };
  const Row rows[] = {
      {"ready", ready, Kind::Ready, 0, ""},
      {"thread refused", refused, Kind::ThreadRefused, 0, "Resource temporarily unavailable (os error 11)"},
      {"ignored", ignored, Kind::Ignored, 7, ""},
      {"starting", starting, Kind::Starting, 1u << 20, ""},
  };
  for (const Row& row : rows) {
    HARNESS_INFO(row.what);
    const protocol::Read read = read_whole(row.message);
    HARNESS_CHECK(read.answer.kind == row.kind);
    HARNESS_CHECK(read.answer.position == row.position);
    HARNESS_CHECK(read.answer.reason == row.reason);
  }
}

// Each cut of a message is a part still to come, never a message or bytes
// to drop.
HARNESS_CASE(a_message_cut_anywhere_waits_for_its_rest) {
  CaseResult sent;
  sent.message = "text";
  const std::string message = result_message(sent);
  for (std::size_t size = 0; size < message.size(); ++size) {
    HARNESS_CAPTURE(size);
    HARNESS_CHECK(protocol::read_answer(std::string_view(message).substr(0, size), kMark).status ==
                  Status::Partial);
  }
}

HARNESS_CASE(bytes_a_case_wrote_are_skipped_up_to_the_next_mark) {
  const std::string message = result_message(CaseResult{}, 1);
  const std::string mark_start = message.substr(0, 3);
  std::string other_mark = message;
  put_at(other_mark, 0, kMark + 1);
  struct Row {
    const char* what;
    std::string inbox;
    std::size_t skipped;
  };
  const Row rows[] = {
      {"text before a message", "garbage!" + message, 8},
      {"one byte before a message", "x" + message, 1},
      {"text alone", "garbage!", 8},
      {"text ending in the start of a mark", "garbage!" + mark_start, 8},
      {"a message of another mark", other_mark, other_mark.size()},
  };
  for (const Row& row : rows) {
    HARNESS_INFO(row.what);
    const protocol::Read read = protocol::read_answer(row.inbox, kMark);
    HARNESS_REQUIRE(read.status == Status::Foreign);
    HARNESS_CHECK(read.length == row.skipped);
  }
  // Whatever follows the skipped bytes is read as usual.
  const std::string inbox = "garbage!" + message;
  const protocol::Read after = protocol::read_answer(std::string_view(inbox).substr(8), kMark);
  HARNESS_CHECK(after.status == Status::Whole);
  HARNESS_CHECK(after.answer.position == 1u);
}

// A marked message that is not what a worker sends is garbled, whole: never
// a part waiting for more, never an answer.
HARNESS_CASE(a_marked_message_no_worker_sends_is_garbled) {
  const std::string valid = result_message(CaseResult{});
  struct Row {
    const char* what;
    std::string message;
  };
  std::vector<Row> rows;
  auto patched = [&](const char* what, std::size_t at, std::uint64_t value) {
    std::string message = valid;
    put_at(message, at, value);
    rows.push_back({what, std::move(message)});
  };
  patched("a size no worker sends", kSizeAt, protocol::kLongestMessage + 1);
  patched("an unknown kind", kKindAt, 5);
  patched("an outcome out of range", kOutcomeAt, 17);
  patched("a time class out of range", kTimeClassAt, 3);
  patched("a flag for the time that is neither", kHasTimeAt, 2);
  {
    // A size that ends the message inside its result.
    std::string message = valid.substr(0, kHasTimeAt);
    put_at(message, kSizeAt, message.size() - 16);
    rows.push_back({"a result cut short by its size", std::move(message)});
  }
  {
    std::string message = valid + "tail";
    put_at(message, kSizeAt, message.size() - 16);
    rows.push_back({"bytes after the result", std::move(message)});
  }
  {
    // A text whose length runs past the message's end.
    std::string message;
    protocol::write_thread_refused(message, kMark, "why");
    put_at(message, 24, 1000);
    rows.push_back({"a text longer than its message", std::move(message)});
  }
  {
    std::string message;
    protocol::write_starting(message, kMark, 4);
    message.resize(message.size() - 8);
    put_at(message, kSizeAt, 8);
    rows.push_back({"a start without its position", std::move(message)});
  }
  for (const Row& row : rows) {
    HARNESS_INFO(row.what);
    HARNESS_CHECK(protocol::read_answer(row.message, kMark).status == Status::Garbled);
  }
}

HARNESS_CASE(messages_in_a_row_are_read_one_after_another) {
  std::string inbox;
  std::string message;
  protocol::write_ready(message, kMark);
  inbox += message;
  protocol::write_ignored(message, kMark, 10);
  inbox += message;
  protocol::write_starting(message, kMark, 11);
  inbox += message;
  inbox += result_message(CaseResult{}, 11);
  std::vector<Kind> kinds;
  std::vector<std::uint64_t> positions;
  std::string_view rest = inbox;
  while (!rest.empty()) {
    const protocol::Read read = protocol::read_answer(rest, kMark);
    HARNESS_REQUIRE(read.status == Status::Whole);
    kinds.push_back(read.answer.kind);
    positions.push_back(read.answer.position);
    rest.remove_prefix(read.length);
  }
  HARNESS_CHECK(kinds == std::vector<Kind>{Kind::Ready, Kind::Ignored, Kind::Starting, Kind::Result});
  HARNESS_CHECK(positions == std::vector<std::uint64_t>{0, 10, 11, 11});
}

// The messages between the coordinator and its workers, without a worker:
// framing by mark and size, results through the codec for every outcome and
// time class, and what a case can put on the pipe (foreign bytes, a size no
// worker sends, a message cut short).
#include <chrono>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "harness/run/result_codec.hpp"
#include "harness/run/worker_protocol.hpp"
#include "zarn/harness/case.hpp"
#include "zarn/harness/check.hpp"
#include "zarn/harness/context.hpp"

namespace {

namespace protocol = zarn::harness::worker_protocol;
using Kind = protocol::Framed::Kind;
using zarn::harness::CaseResult;
using zarn::harness::Outcome;
using zarn::harness::TimeClass;

constexpr std::uint64_t kMark = 0x5a17'c0de'1234'abcdULL;

std::string result_message(const CaseResult& result, std::uint64_t position) {
  std::string message;
  protocol::begin_message(message, kMark, protocol::kResult);
  zarn::harness::encode_number(position, message);
  zarn::harness::encode_result(result, message);
  protocol::seal(message);
  return message;
}

}  // namespace

HARNESS_CASE(every_outcome_and_time_class_comes_back_as_it_went) {
  const Outcome outcomes[] = {Outcome::Passed, Outcome::Failed, Outcome::FailedTimeLimit, Outcome::Ignored,
                              Outcome::Measured};
  const TimeClass classes[] = {TimeClass::Normal, TimeClass::Warn, TimeClass::Critical};
  for (Outcome outcome : outcomes) {
    for (TimeClass time_class : classes) {
      HARNESS_INFO("outcome " << static_cast<int>(outcome) << ", time class " << static_cast<int>(time_class));
      CaseResult sent;
      sent.outcome = outcome;
      sent.time_class = time_class;
      sent.message = std::string("a message\nwith a line break and a \0 byte", 40);
      sent.note = "a note";
      sent.exec_time = std::chrono::nanoseconds(1234567);
      sent.bench_ns_per_iter = 42;
      sent.bench_deviation_ns = 7;
      const std::string message = result_message(sent, 3);
      const protocol::Framed framed = protocol::next_message(message, kMark);
      HARNESS_REQUIRE(framed.kind == Kind::Whole);
      HARNESS_CHECK(framed.length == message.size());
      std::string_view body = framed.body;
      std::uint64_t kind = 99;
      std::uint64_t position = 99;
      CaseResult got;
      HARNESS_REQUIRE(zarn::harness::decode_number(body, kind));
      HARNESS_REQUIRE(zarn::harness::decode_number(body, position));
      HARNESS_REQUIRE(zarn::harness::decode_result(body, got));
      HARNESS_CHECK(kind == protocol::kResult);
      HARNESS_CHECK(position == 3u);
      HARNESS_CHECK(got.outcome == outcome);
      HARNESS_CHECK(got.time_class == time_class);
      HARNESS_CHECK(got.message == sent.message);
      HARNESS_CHECK(got.note == sent.note);
      HARNESS_CHECK(got.exec_time == sent.exec_time);
      HARNESS_CHECK(got.bench_ns_per_iter == 42u);
      HARNESS_CHECK(got.bench_deviation_ns == 7u);
      HARNESS_CHECK(body.empty());
    }
  }
}

// Each cut of a message is a part still to come, never a message or bytes
// to drop.
HARNESS_CASE(a_message_cut_anywhere_waits_for_its_rest) {
  const std::string message = result_message(CaseResult{}, 0);
  for (std::size_t size = 0; size < message.size(); ++size) {
    HARNESS_CAPTURE(size);
    HARNESS_CHECK(protocol::next_message(std::string_view(message).substr(0, size), kMark).kind == Kind::Partial);
  }
}

HARNESS_CASE(bytes_a_case_wrote_are_skipped_up_to_the_next_mark) {
  const std::string message = result_message(CaseResult{}, 1);
  std::string mark_start = message.substr(0, 3);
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
      {"a message of another mark", std::string("\x01\x02\x03\x04\x05\x06\x07\x08", 8) + message.substr(8), 9999},
  };
  for (const Row& row : rows) {
    HARNESS_INFO(row.what);
    const protocol::Framed framed = protocol::next_message(row.inbox, kMark);
    HARNESS_REQUIRE(framed.kind == Kind::Foreign);
    HARNESS_CHECK(framed.length >= 1u);
    if (row.skipped != 9999) HARNESS_CHECK(framed.length == row.skipped);
    // Whatever follows the skipped bytes is read as usual.
    const protocol::Framed after = protocol::next_message(std::string_view(row.inbox).substr(framed.length), kMark);
    HARNESS_CHECK(after.kind != Kind::Oversized);
  }
}

HARNESS_CASE(a_marked_size_no_worker_sends_is_refused) {
  std::string message;
  protocol::begin_message(message, kMark, protocol::kResult);
  const std::uint64_t huge = protocol::kLongestMessage + 1;
  message.replace(8, 8, reinterpret_cast<const char*>(&huge), 8);
  HARNESS_CHECK(protocol::next_message(message, kMark).kind == Kind::Oversized);
}

HARNESS_CASE(messages_in_a_row_are_read_one_after_another) {
  std::string inbox;
  for (std::uint64_t kind : {protocol::kReady, protocol::kIgnored, protocol::kStarting}) {
    std::string message;
    protocol::begin_message(message, kMark, static_cast<protocol::Answer>(kind));
    zarn::harness::encode_number(kind * 10, message);
    protocol::seal(message);
    inbox += message;
  }
  std::vector<std::uint64_t> kinds;
  std::string_view rest = inbox;
  while (!rest.empty()) {
    const protocol::Framed framed = protocol::next_message(rest, kMark);
    HARNESS_REQUIRE(framed.kind == Kind::Whole);
    std::string_view body = framed.body;
    std::uint64_t kind = 0;
    std::uint64_t value = 0;
    HARNESS_REQUIRE(zarn::harness::decode_number(body, kind));
    HARNESS_REQUIRE(zarn::harness::decode_number(body, value));
    HARNESS_CHECK(value == kind * 10);
    kinds.push_back(kind);
    rest.remove_prefix(framed.length);
  }
  HARNESS_CHECK(kinds == std::vector<std::uint64_t>{protocol::kReady, protocol::kIgnored, protocol::kStarting});
}

HARNESS_CASE(a_result_cut_short_or_out_of_range_does_not_decode) {
  CaseResult sent;
  sent.message = "text";
  std::string bytes;
  zarn::harness::encode_result(sent, bytes);
  for (std::size_t size = 0; size < bytes.size(); ++size) {
    HARNESS_CAPTURE(size);
    std::string_view cut = std::string_view(bytes).substr(0, size);
    CaseResult got;
    HARNESS_CHECK(!zarn::harness::decode_result(cut, got));
  }
  std::string out_of_range = bytes;
  const std::uint64_t outcome = 17;
  out_of_range.replace(0, 8, reinterpret_cast<const char*>(&outcome), 8);
  std::string_view view = out_of_range;
  CaseResult got;
  HARNESS_CHECK(!zarn::harness::decode_result(view, got));
}

// Framing of the messages between the coordinator and its workers.
#include "harness/run/worker_protocol.hpp"

#include <cstring>

#include "harness/run/result_codec.hpp"

namespace zarn::harness::worker_protocol {

namespace {
constexpr std::size_t kHead = 2 * sizeof(std::uint64_t);  // the mark and the size
}  // namespace

void begin_message(std::string& message, std::uint64_t mark, Answer kind) {
  message.clear();
  encode_number(mark, message);
  encode_number(0, message);  // the size, filled in by `seal`
  encode_number(kind, message);
}

void seal(std::string& message) {
  const std::uint64_t size = message.size() - kHead;
  message.replace(sizeof size, sizeof size, reinterpret_cast<const char*>(&size), sizeof size);
}

Framed next_message(std::string_view inbox, std::uint64_t mark) {
  Framed framed;
  char mark_bytes[sizeof mark];
  std::memcpy(mark_bytes, &mark, sizeof mark);
  const std::string_view marked(mark_bytes, sizeof mark_bytes);
  // Whatever of the inbox could still be the start of a mark is kept.
  const std::size_t compared = std::min(inbox.size(), marked.size());
  if (inbox.substr(0, compared) != marked.substr(0, compared)) {
    // Skipped up to where a mark begins, or may begin with its rest still
    // to come.
    framed.kind = Framed::Kind::Foreign;
    framed.length = 1;
    while (framed.length < inbox.size()) {
      const std::string_view rest = inbox.substr(framed.length, marked.size());
      if (rest == marked.substr(0, rest.size())) break;
      ++framed.length;
    }
    return framed;
  }
  if (inbox.size() < sizeof mark) return framed;
  std::string_view bytes = inbox.substr(sizeof mark);
  std::uint64_t size = 0;
  if (!decode_number(bytes, size)) return framed;
  if (size > kLongestMessage) {
    framed.kind = Framed::Kind::Oversized;
    return framed;
  }
  if (bytes.size() < size) return framed;
  framed.kind = Framed::Kind::Whole;
  framed.body = bytes.substr(0, size);
  framed.length = kHead + size;
  return framed;
}

}  // namespace zarn::harness::worker_protocol

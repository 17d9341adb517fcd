// Results as bytes: fixed-size numbers in this machine's order (both ends are
// the same program on the same machine), texts as a length and their bytes.
#include "harness/run/result_codec.hpp"

#include <cstring>

namespace zarn::harness {

void encode_number(std::uint64_t number, std::string& bytes) {
  char raw[sizeof number];
  std::memcpy(raw, &number, sizeof number);
  bytes.append(raw, sizeof raw);
}

bool decode_number(std::string_view& bytes, std::uint64_t& number) {
  // Checked before anything is read, so input that is too short leaves both `bytes` and `number`
  // as they were.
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
  // The length is compared with what remains after its own eight bytes: a length of 10 with 4
  // bytes left fails, with the length already dropped from `bytes`.
  if (!decode_number(bytes, size) || bytes.size() < size) return false;
  text.assign(bytes.substr(0, size));
  bytes.remove_prefix(size);
  return true;
}

// Fields carry no tags, so their order here must match the reads in `decode_result`.
void encode_result(const CaseResult& result, std::string& bytes) {
  encode_number(static_cast<std::uint64_t>(result.outcome), bytes);
  encode_number(static_cast<std::uint64_t>(result.time_class), bytes);
  encode_number(result.exec_time.has_value(), bytes);
  // A missing time still takes its slot, as 0; the flag before it tells that from a measured zero.
  encode_number(static_cast<std::uint64_t>(result.exec_time ? result.exec_time->count() : 0), bytes);
  encode_number(result.bench_ns_per_iter, bytes);
  encode_number(result.bench_deviation_ns, bytes);
  encode_text(result.message, bytes);
  encode_text(result.note, bytes);
}

// On false, `bytes` may be partly consumed and `result` partly filled, so neither should be used
// further.
bool decode_result(std::string_view& bytes, CaseResult& result) {
  std::uint64_t outcome = 0;
  std::uint64_t time_class = 0;
  std::uint64_t has_time = 0;
  std::uint64_t time = 0;
  if (!decode_number(bytes, outcome) || !decode_number(bytes, time_class) ||
      !decode_number(bytes, has_time) || !decode_number(bytes, time) ||
      !decode_number(bytes, result.bench_ns_per_iter) ||
      !decode_number(bytes, result.bench_deviation_ns) || !decode_text(bytes, result.message) ||
      !decode_text(bytes, result.note)) {
    return false;
  }
  // Checked before the casts below; an enumerator placed after `Measured` or `Critical` would be
  // refused here until the bound moves.
  if (outcome > static_cast<std::uint64_t>(Outcome::Measured) ||
      time_class > static_cast<std::uint64_t>(TimeClass::Critical)) {
    return false;
  }
  result.outcome = static_cast<Outcome>(outcome);
  result.time_class = static_cast<TimeClass>(time_class);
  // Without a time, `exec_time` keeps what the caller's `result` held.
  if (has_time != 0) result.exec_time = std::chrono::nanoseconds(static_cast<std::int64_t>(time));
  return true;
}

}  // namespace zarn::harness

// The per-field rules of reading a parse into a typed declaration's struct,
// one copy for every command.
#include "zarn/cmdline/detail/field_reader.hpp"

#include <bit>
#include <utility>

namespace zarn::cmdline::detail {

// Fills `out` from the record of `id` and returns true, or returns false with `out` untouched when
// there is no such record. Text is moved out of the record rather than copied.
template <class T>
bool FieldReader::take_into(T& out, std::string_view id) {
  Matches::Record* value = matches_.take_record(id, ValueTypeOf<T>::value);
  if (!value) return false;
  // When the record is a list, a single field gets its first word, which requires the list not to
  // be empty.
  if constexpr (std::is_same_v<T, std::string>) {
    out = std::move(value->is_list ? value->words.front() : value->text);
  } else if constexpr (std::is_same_v<T, std::filesystem::path>) {
    out = std::filesystem::path(std::move(value->is_list ? value->words.front() : value->text));
  } else if constexpr (std::is_same_v<T, bool>) {
    out = value->number != 0;
  } else if constexpr (std::is_same_v<T, std::int64_t> || std::is_same_v<T, double>) {
    // `number` carries the bit pattern of these two types, not their numeric value: all 64 bits
    // set reads as -1 for an int64_t, and 0x3FF0000000000000 as 1.0 for a double. A static_cast to
    // double would convert the pattern as if it were a count.
    out = std::bit_cast<T>(value->number);
  } else {
    out = static_cast<T>(value->number);
  }
  return true;
}

// The first failure sticks: later reads return at once, so the error names the first missing
// argument in the order of the read calls.
template <class T>
void FieldReader::read_required(T& field, std::string_view id) {
  if (failure_) return;
  if (!take_into(field, id)) failure_ = ParseError::missing_argument(id);
}

template <class T>
void FieldReader::read_optional(std::optional<T>& field, std::string_view id) {
  if (failure_) return;
  // Reads into the field's own storage; an absent value leaves it empty.
  T& value = field.emplace();
  // Without the reset, an absent number would look like a given 0.
  if (!take_into(value, id)) field.reset();
}

// These overloads instantiate the templates above, one for each field type.
void FieldReader::read(std::string& field, std::string_view id) { read_required(field, id); }
void FieldReader::read(std::filesystem::path& field, std::string_view id) { read_required(field, id); }
void FieldReader::read(std::uint64_t& field, std::string_view id) { read_required(field, id); }
void FieldReader::read(std::uint32_t& field, std::string_view id) { read_required(field, id); }
void FieldReader::read(std::int64_t& field, std::string_view id) { read_required(field, id); }
void FieldReader::read(double& field, std::string_view id) { read_required(field, id); }
void FieldReader::read(bool& field, std::string_view id) { read_required(field, id); }

void FieldReader::read(std::optional<std::string>& field, std::string_view id) { read_optional(field, id); }
void FieldReader::read(std::optional<std::filesystem::path>& field, std::string_view id) {
  read_optional(field, id);
}
void FieldReader::read(std::optional<std::uint64_t>& field, std::string_view id) { read_optional(field, id); }
void FieldReader::read(std::optional<std::uint32_t>& field, std::string_view id) { read_optional(field, id); }
void FieldReader::read(std::optional<std::int64_t>& field, std::string_view id) { read_optional(field, id); }
void FieldReader::read(std::optional<double>& field, std::string_view id) { read_optional(field, id); }

// An absent list is no failure, and the field keeps what it held, whereas an absent optional is
// emptied.
void FieldReader::read(std::vector<std::string>& field, std::string_view id) {
  if (failure_) return;
  if (std::optional<std::vector<std::string>> words = matches_.take_all<std::string>(id)) field = std::move(*words);
}

void FieldReader::read(std::vector<std::filesystem::path>& field, std::string_view id) {
  if (failure_) return;
  if (std::optional<std::vector<std::filesystem::path>> paths = matches_.take_all<std::filesystem::path>(id)) {
    field = std::move(*paths);
  }
}

}  // namespace zarn::cmdline::detail

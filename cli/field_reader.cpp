// The per-field rules of extraction, one copy for every command.
#include "cli/field_reader.hpp"

#include <utility>

namespace zarn::cli {

// A failed take becomes a missing-argument error carrying `id`. Storing it in `failure_` turns
// every later read into a no-op, so the error that survives names the first missing field in
// reading order.
template <class T>
void FieldReader::read_required(T& field, std::string_view id) {
  if (failure_) return;
  if (!matches_.take_into(field, id)) failure_ = zarn::cmdline::ParseError::missing_argument(id);
}

template <class T>
void FieldReader::read_optional(std::optional<T>& field, std::string_view id) {
  if (failure_) return;
  // Reads into the field's own storage; an absent value leaves it empty.
  T& value = field.emplace();
  // `emplace` has already engaged the optional with a default value, so without this reset an
  // absent number would come back as 0 instead of nothing.
  if (!matches_.take_into(value, id)) field.reset();
}

void FieldReader::read(std::string& field, std::string_view id) { read_required(field, id); }
void FieldReader::read(std::uint64_t& field, std::string_view id) { read_required(field, id); }
void FieldReader::read(std::uint32_t& field, std::string_view id) { read_required(field, id); }
// A flag follows the required rule too, so a flag the user left out must still have a stored
// value.
void FieldReader::read(bool& field, std::string_view id) { read_required(field, id); }

void FieldReader::read(std::optional<std::string>& field, std::string_view id) { read_optional(field, id); }
void FieldReader::read(std::optional<std::uint64_t>& field, std::string_view id) { read_optional(field, id); }
void FieldReader::read(std::optional<std::filesystem::path>& field, std::string_view id) {
  read_optional(field, id);
}

void FieldReader::read(std::vector<std::string>& field, std::string_view id) {
  if (failure_) return;
  // The result is not checked: finding no words is not a failure for a list.
  matches_.take_all_into(field, id);
}

}  // namespace zarn::cli

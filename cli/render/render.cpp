// Rendering of field values and of parse failures; whole command values are
// put together in render_commands.cpp.
#include "zarn/cli/render/render.hpp"

#include <type_traits>

#include "zarn/cli/render/escape.hpp"

namespace zarn::cli {

namespace {

template <class Value>
void append_optional(std::string& out, const std::optional<Value>& value) {
  if (!value) {
    out += "None";
    return;
  }
  out += "Some(";
  // A bare path has no `append_field` overload, and it converts implicitly to more than one
  // parameter type, so the path case must name `append_path` directly.
  if constexpr (std::is_same_v<Value, std::filesystem::path>) {
    append_path(out, *value);
  } else {
    append_field(out, *value);
  }
  out += ')';
}

}  // namespace

// The kind is written bare and the message quoted and escaped, so a line break inside the message
// comes out as `\n` and does not split the output.
std::string render(const zarn::cmdline::ParseError& error) {
  std::string out = "ParseError { kind: ";
  out += zarn::cmdline::kind_name(error.kind());
  out += ", message: ";
  append_field(out, error.message());
  out += " }";
  return out;
}

void append_field(std::string& out, std::string_view text) {
  out += '"';
  append_escaped_utf8(out, text);
  out += '"';
}

// An exact match is needed here: a string also converts to `string_view` and to the optional
// types, and the call would otherwise be ambiguous.
void append_field(std::string& out, const std::string& text) {
  append_field(out, std::string_view(text));
}

// Without this overload a string literal would pick the `bool` one, since pointer to bool is a
// standard conversion and outranks a conversion to `string_view`. The pointer must not be null.
void append_field(std::string& out, const char* text) { append_field(out, std::string_view(text)); }

void append_field(std::string& out, const std::optional<std::string>& text) {
  append_optional(out, text);
}

void append_field(std::string& out, const std::optional<std::filesystem::path>& path) {
  append_optional(out, path);
}

void append_field(std::string& out, bool flag) { out += flag ? "true" : "false"; }

void append_field(std::string& out, std::uint32_t number) { out += std::to_string(number); }

void append_field(std::string& out, std::uint64_t number) { out += std::to_string(number); }

void append_field(std::string& out, const std::optional<std::uint64_t>& number) {
  append_optional(out, number);
}

// An empty list gives `[]`; two words give `["a", "b"]`.
void append_field(std::string& out, const std::vector<std::string>& texts) {
  out += '[';
  for (std::size_t i = 0; i < texts.size(); ++i) {
    if (i > 0) out += ", ";
    append_field(out, texts[i]);
  }
  out += ']';
}

// Opens the brace before the first field but never closes it; the caller adds the closing one, and
// only if a field was written.
void append_field_label(std::string& out, bool first, std::string_view field) {
  out += first ? " { " : ", ";
  out += field;
  out += ": ";
}

void append_path(std::string& out, const std::filesystem::path& path) {
  using Unit = std::filesystem::path::value_type;
  const auto& native = path.native();
  out += '"';
  if constexpr (sizeof(Unit) == 1) {
    append_escaped_utf8(out, std::string_view(reinterpret_cast<const char*>(native.data()),
                                              native.size()));
  } else {
    // Paths made of 16-bit units decode as UTF-16.
    static_assert(sizeof(Unit) <= 2, "path units are bytes or 16-bit units");
    append_escaped_utf16(out, std::u16string(native.begin(), native.end()));
  }
  out += '"';
}

}  // namespace zarn::cli

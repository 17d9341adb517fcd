// The one-line debug rendering of command values, which the suite's failure
// messages embed, e.g.
//
//   Send { target: "target", from: Some("from"), reply_to: None, deferred: false }
//   Live { command: Start { id: "waffle", period: Some(600) } }
//   Whoami
//
// A variant renders as its name, followed by its fields in declaration order
// when it has any. Every function here is pure: it keeps no state, never fails
// and allocates only the text it returns.
#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "zarn/cli/values.hpp"
#include "zarn/cmdline/parse_error.hpp"

namespace zarn::cli {

// The whole command value: the variant name, then " { ", the fields as
// "name: value" separated by ", ", and " }"; a variant without fields is its
// bare name. A `Live` value nests the rendering of its live command.
std::string render(const zarn::cli::Commands& command);
std::string render(const zarn::cli::LiveCommands& command);

// A parse failure for a failure message: `ParseError { kind: <kind name>,
// message: "<message>" }`, the message rendered as a string so that help texts
// stay on one line.
std::string render(const zarn::cmdline::ParseError& error);

// Field renderings, appended to `out`. Texts and paths render quoted and
// escaped (see escape.hpp); optionals as `None` or `Some(<value>)`; numbers in
// decimal; flags as `true` or `false`; lists as `["a", "b"]`.
void append_field(std::string& out, std::string_view text);
// Exact overloads keep a text from converting to an optional or to a flag.
void append_field(std::string& out, const std::string& text);
void append_field(std::string& out, const char* text);
void append_field(std::string& out, const std::optional<std::string>& text);
void append_field(std::string& out, const std::optional<std::filesystem::path>& path);
void append_field(std::string& out, bool flag);
void append_field(std::string& out, std::uint32_t number);
void append_field(std::string& out, std::uint64_t number);
void append_field(std::string& out, const std::optional<std::uint64_t>& number);
void append_field(std::string& out, const std::vector<std::string>& texts);
void append_field(std::string& out, const zarn::cli::LiveCommands& command);

// What goes before a field's value: " { name: " before the first field of a
// variant, ", name: " before the others.
void append_field_label(std::string& out, bool first, std::string_view field);

// A path as a quoted string. Where paths are 16-bit units, a unit that is no
// character (an unpaired surrogate) renders as \u{d800}.
void append_path(std::string& out, const std::filesystem::path& path);

// The rendering of one field value, as a new string.
template <class T>
std::string render_field(const T& value) {
  std::string out;
  append_field(out, value);
  return out;
}

}  // namespace zarn::cli

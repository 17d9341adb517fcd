// A one-line text of a command value, so that a failing row or check shows
// what the grammar produced: `Send{target="t" from=Some("f") reply_to=None deferred=true}`.
#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <type_traits>
#include <variant>
#include <vector>

#include "zarn/cli/values.hpp"

namespace test_support {

// Adds the quotes but escapes nothing, so the text shows exactly as it is held.
inline std::string value_text(const std::string& s) { return '"' + s + '"'; }
inline std::string value_text(const std::filesystem::path& p) { return '"' + p.string() + '"'; }
inline std::string value_text(bool b) { return b ? "true" : "false"; }
inline std::string value_text(std::uint64_t n) { return std::to_string(n); }
inline std::string value_text(std::uint32_t n) { return std::to_string(n); }
// Declared before the templates because argument-dependent lookup for a LiveCommands field
// searches zarn::cli and not this namespace; variant_text would not find an overload that comes
// later.
std::string value_text(const zarn::cli::LiveCommands& live);

template <class T>
std::string value_text(const std::optional<T>& o) {
  return o ? "Some(" + value_text(*o) + ")" : "None";
}

inline std::string value_text(const std::vector<std::string>& words) {
  std::string out = "[";
  // The opening bracket makes the size 1, so the comma is skipped for the first word alone. An
  // empty first word still adds two quotes, and {"", "x"} gives ["", "x"].
  for (const std::string& w : words) out += (out.size() > 1 ? ", " : "") + value_text(w);
  return out + "]";
}

template <class Variant>
std::string variant_text(const Variant& value) {
  return std::visit(
      [](const auto& v) {
        std::string out(std::decay_t<decltype(v)>::name);
        std::string fields;
        // Picks a value_text overload by each field's type; a field holding LiveCommands leads
        // back into variant_text for the nested command.
        zarn::cli::visit_fields(v, [&](std::string_view name, const auto& field) {
          fields += (fields.empty() ? "" : " ") + std::string(name) + "=" + value_text(field);
        });
        // A variant without fields shows its bare name, with no empty braces.
        return fields.empty() ? out : out + "{" + fields + "}";
      },
      value);
}

inline std::string value_text(const zarn::cli::LiveCommands& live) { return variant_text(live.value); }
inline std::string value_text(const zarn::cli::Commands& command) { return variant_text(command.value); }
inline std::string value_text(const zarn::cli::Cli& cli) {
  return cli.command ? "Cli{" + value_text(*cli.command) + "}" : "Cli{None}";
}

}  // namespace test_support

// The harness's checks show command values through the same text.
namespace zarn::cli {

inline std::string to_text(const Commands& command) { return test_support::value_text(command); }
inline std::string to_text(const Cli& cli) { return test_support::value_text(cli); }

}  // namespace zarn::cli

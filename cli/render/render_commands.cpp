// Rendering of whole command values, generic over each variant's fields as
// its declaration lists them (`visit_fields`): no variant needs code of its
// own, and a field added to a variant renders without touching this file. Every step of a field is a call
// into render.cpp, so each variant adds only a few calls per field.
#include <string>
#include <string_view>
#include <variant>

#include "zarn/cli/render/render.hpp"

namespace zarn::cli {

namespace {

template <class Variant>
void append_variant(std::string& out, const Variant& value) {
  out += Variant::name;
  bool first = true;
  visit_fields(value, [&](std::string_view field, const auto& field_value) {
    append_field_label(out, first, field);
    first = false;
    append_field(out, field_value);
  });
  if (!first) out += " }";
}

}  // namespace

std::string render(const zarn::cli::Commands& command) {
  std::string out;
  std::visit([&](const auto& variant) { append_variant(out, variant); }, command.value);
  return out;
}

std::string render(const zarn::cli::LiveCommands& command) {
  std::string out;
  append_field(out, command);
  return out;
}

void append_field(std::string& out, const zarn::cli::LiveCommands& command) {
  std::visit([&](const auto& variant) { append_variant(out, variant); }, command.value);
}

}  // namespace zarn::cli

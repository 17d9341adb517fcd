// Checking each descriptor's function kind and names, and putting the cases
// in name order.
#include "harness/run/registry.hpp"

#include <algorithm>
#include <iterator>
#include <string_view>

#include "harness/run/groups.hpp"

namespace zarn::harness {

std::vector<const TestDescriptor*> pointers_to(std::span<const TestDescriptor> registry) {
  std::vector<const TestDescriptor*> pointers;
  pointers.reserve(registry.size());
  for (const TestDescriptor& test : registry) pointers.push_back(&test);
  return pointers;
}

Result<std::vector<const TestDescriptor*>> take_over_registry(std::span<const TestDescriptor> registry) {
  return take_over_registry(pointers_to(registry));
}

namespace {

// A name is one line of text: listings give one case a line, and build
// systems read them back line by line (a tab or an escape byte would also
// garble every console report). Returns the first control character, or 0.
char control_character_in(std::string_view name) {
  for (char c : name) {
    const auto byte = static_cast<unsigned char>(c);
    if (byte < 0x20 || byte == 0x7f) return c;
  }
  return 0;
}

// The name as C++ would write it in quotes, so the message itself stays one line.
std::string escaped(std::string_view name) {
  static constexpr char kHex[] = "0123456789abcdef";
  std::string text;
  for (char c : name) {
    const auto byte = static_cast<unsigned char>(c);
    if (c == '\n') {
      text += "\\n";
    } else if (c == '\t') {
      text += "\\t";
    } else if (c == '\r') {
      text += "\\r";
    } else if (byte < 0x20 || byte == 0x7f) {
      text += "\\x";
      text += kHex[byte >> 4];
      text += kHex[byte & 0xf];
    } else {
      text += c;
    }
  }
  return text;
}

}  // namespace

Result<std::vector<const TestDescriptor*>> take_over_registry(
    std::span<const TestDescriptor* const> registry) {
  std::vector<const TestDescriptor*> order(registry.begin(), registry.end());
  for (const TestDescriptor* pointer : order) {
    const TestDescriptor& test = *pointer;
    if (char c = control_character_in(test.name)) {
      const char* what = c == '\n' ? "a line break" : c == '\t' ? "a tab" : "a control character";
      return Error{"the case name \"" + escaped(test.name) + "\" holds " + what +
                   "; a case name must be one line of printable text"};
    }
    if (Result<void> groups = check_groups(test); !groups) return std::move(groups).cause();
    int functions = (test.function != nullptr) + (test.bench_function != nullptr) +
                    (test.row_function != nullptr);
    if (functions != 1) {
      return Error{"case '" + std::string(test.name) + "' must hold exactly one of a case function" +
                   " and a benchmark function"};
    }
  }
  auto by_name = [](const TestDescriptor* a, const TestDescriptor* b) { return a->name < b->name; };
  // An array registry is often declared in name order already, and the case
  // macros' section holds each file's cases in declaration order or (with
  // g++) in reverse. Turning every strictly descending run round and checking
  // costs two passes, sorting a large registry far more. No run holds two
  // equal names, so the sort below still keeps equal names in their order.
  for (auto run = order.begin(); run != order.end();) {
    auto end = std::next(run);
    while (end != order.end() && by_name(*end, *std::prev(end))) ++end;
    std::reverse(run, end);
    run = end;
  }
  if (!std::is_sorted(order.begin(), order.end(), by_name)) {
    std::stable_sort(order.begin(), order.end(), by_name);
  }
  auto twin = std::adjacent_find(order.begin(), order.end(),
                                 [](const TestDescriptor* a, const TestDescriptor* b) {
                                   return a->name == b->name;
                                 });
  if (twin != order.end()) {
    return Error{"more than one case is named '" + std::string((*twin)->name) +
                 "'; every case needs a name of its own"};
  }
  return order;
}

}  // namespace zarn::harness

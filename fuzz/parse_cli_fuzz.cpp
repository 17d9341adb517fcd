// Feeds random argument vectors to `parse_cli`. The input is split at NUL bytes
// into words, which follow the program name; words from the grammar's own
// vocabulary are likely to be found by the fuzzer's comparison tracing.
//
// Invariants: parsing never crashes; a success carries a command unless the
// words were a lone "--"; an error has a non-empty message and a
// user error renders in its fixed form; parsing the same vector twice gives the
// same outcome (no state carries over between calls).
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

#include "cli/cli.hpp"

namespace {

void require(bool condition) {
  if (!condition) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string input(reinterpret_cast<const char*>(data), size);
  std::vector<std::string_view> items{"zarn"};
  std::size_t start = 0;
  for (std::size_t i = 0; i <= input.size(); ++i) {
    if (i == input.size() || input[i] == '\0') {
      if (i > start || i < input.size()) items.push_back(std::string_view(input).substr(start, i - start));
      start = i + 1;
    }
  }
  const std::span<const std::string_view> vector(items);

  cmdline::Result<cli::Cli> first = cli::parse_cli(vector);
  cmdline::Result<cli::Cli> second = cli::parse_cli(vector);
  require(first.ok() == second.ok());
  if (first.ok()) {
    // Only a lone "--" (every later word a plain value, none given) names no command.
    const bool lone_end_of_options = items.size() == 2 && items[1] == "--";
    require(first.value().command.has_value() != lone_end_of_options);
    require(first.value() == second.value());
    return 0;
  }
  const cmdline::ParseError& error = first.error();
  require(!error.message().empty());
  require(error.kind() == second.error().kind() && error.message() == second.error().message());
  if (!error.is_request()) {
    const std::string text = error.render();
    require(text.rfind("error: ", 0) == 0);
    require(text.find("\n\nUsage: zarn ") != std::string::npos);
    require(text.size() > 2 && text.compare(text.size() - 2, 2, ".\n") == 0);
  }
  return 0;
}

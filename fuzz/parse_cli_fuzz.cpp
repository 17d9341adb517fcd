// Feeds random argument vectors to `parse_cli`. The input is split at NUL bytes
// into words, which follow the program name; words from the grammar's own
// vocabulary are likely to be found by the fuzzer's comparison tracing.
//
// Properties: parsing never crashes and never writes to the standard streams;
// a success carries a command unless the words were a lone "--"; an error has
// a non-empty message and its rendering ends with a line end, a user error in
// its fixed form; parsing the same vector twice gives the same outcome (no
// state carries over between calls).
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "zarn/cli/cli.hpp"
#include "fuzz/fuzz_support.hpp"

using fuzz::require;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::vector<std::string> words = fuzz::split_words(data, size);
  std::vector<std::string_view> items{"zarn"};
  items.insert(items.end(), words.begin(), words.end());
  const std::span<const std::string_view> vector(items);

  fuzz::StandardStreamsGuard streams;
  zarn::cmdline::Result<zarn::cli::Cli> first = zarn::cli::parse_cli(vector);
  zarn::cmdline::Result<zarn::cli::Cli> second = zarn::cli::parse_cli(vector);
  require(streams.written() == 0, "parse_cli wrote to the standard streams");

  require(first.ok() == second.ok(), "the same vector parsed to different outcomes");
  if (first.ok()) {
    // Only a lone "--" (every later word a plain value, none given) names no command.
    const bool lone_end_of_options = items.size() == 2 && items[1] == "--";
    require(first.value().command.has_value() != lone_end_of_options, "a command unless a lone --");
    require(first.value() == second.value(), "the same vector parsed to different values");
    return 0;
  }
  const zarn::cmdline::ParseError& error = first.error();
  require(!error.message().empty(), "an error has a message");
  require(error.kind() == second.error().kind() && error.message() == second.error().message(),
          "the same vector failed differently");
  const std::string text = error.render();
  require(!text.empty() && text.back() == '\n', "a rendered error ends with a line end", text);
  if (!error.is_request()) {
    require(text.rfind("error: ", 0) == 0, "a user error starts with error:", text);
    require(text.find("\n\nUsage: zarn ") != std::string::npos, "a user error shows the usage", text);
    require(text.size() > 2 && text.compare(text.size() - 2, 2, ".\n") == 0,
            "a user error ends with the --help hint", text);
  }
  return 0;
}

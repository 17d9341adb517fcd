// Parses one argument vector a given number of times and nothing else, for
// counting the instructions of a parse, which are steadier than times on a
// busy machine:
//
//   valgrind --tool=callgrind --toggle-collect='zarn::cli::parse_cli*' parse_repeat send 1000
//
// counts only what runs inside parse_cli; the total divided by the repeat
// count is the cost of one parse. Vectors: send, poll, amend, foobar, and
// suite (each of the suite's 43 vectors in turn; divide by 43 times the count).
#include <cstdlib>
#include <iostream>
#include <span>
#include <string_view>
#include <vector>

#include "bench/suite_vectors.hpp"
#include "zarn/cli/cli.hpp"

namespace {

using Words = std::vector<std::string_view>;

std::vector<Words> vectors_named(std::string_view name) {
  if (name == "send") return {{"zarn", "send", "target", "from", "--deferred"}};
  if (name == "poll") return {{"zarn", "poll", "myid", "listen", "--setup", "--live", "--psyche"}};
  if (name == "amend") return {{"zarn", "live", "amend-signoff", "brindle", "extra", "work", "done"}};
  if (name == "foobar") return {{"zarn", "foobar"}};
  if (name == "suite") return bench::suite_vectors();
  return {};
}

}  // namespace

int main(int argc, char** argv) {
  const std::vector<Words> vectors = vectors_named(argc > 1 ? argv[1] : "");
  const long count = argc > 2 ? std::atol(argv[2]) : 0;
  if (vectors.empty() || count <= 0) {
    std::cerr << "usage: parse_repeat send|poll|amend|foobar|suite COUNT\n";
    return 2;
  }
  std::size_t commands = 0;
  for (long i = 0; i < count; ++i) {
    for (const Words& words : vectors) {
      const auto result = zarn::cli::parse_cli(std::span<const std::string_view>(words));
      commands += result ? 1 : 0;
    }
  }
  // Printed so that the parses cannot be left out.
  std::cout << commands << " parses gave a command\n";
  return 0;
}

// Reading argc/argv with a tree: the program's name for usage lines, the words
// after it, and where and how a program shows each kind of failure.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "cmdline/parse_args.hpp"
#include "harness/check.hpp"
#include "harness/declare.hpp"
#include "harness/run_harness.hpp"
#include "tests/cmdline/fixture_tree.hpp"

namespace {

using harness::check;
using harness::check_eq;

void the_program_is_named_by_the_last_component_of_argv0() {
  const char* const argv[] = {"/opt/bin/tool-dev", "run", "t", "--count", "3"};
  cmdline::CommandTree tree;
  fixture::build(tree);
  cmdline::Result<cmdline::Matches> parsed = cmdline::parse_args(tree, 5, argv);
  check(parsed.ok(), "run t --count 3 parses");
  std::optional<cmdline::SubcommandMatch> run = parsed.value().take_subcommand();
  check_eq(std::string(run->name), std::string("run"));
  check_eq(*run->matches.take_one<std::uint64_t>("count"), std::uint64_t{3});
  check_eq(tree.display_name(), std::string_view("tool-dev"));

  const char* const refused[] = {"tool-dev", "rnu"};
  cmdline::CommandTree other;
  fixture::build(other);
  check_eq(cmdline::parse_args(other, 2, refused).error().usage(), std::string("Usage: tool-dev [OPTIONS] <COMMAND>"));
  for (auto [path, name] : {std::pair{"tool", "tool"}, {"a/b/", "b"}, {"", ""}, {"/", ""}}) {
    check_eq(cmdline::program_name(path), std::string_view(name), path);
  }
}

void each_failure_knows_its_stream_and_status() {
  struct Row {
    std::vector<const char*> argv;
    bool to_stdout;
    int status;
  };
  const Row rows[] = {
      {{"tool", "--help"}, true, 0},  {{"tool", "help", "run"}, true, 0}, {{"tool", "-V"}, true, 0},
      {{"tool"}, false, 2},           {{"tool", "nest"}, false, 2},       {{"tool", "rnu"}, false, 2},
      {{"tool", "run"}, false, 2},
  };
  for (const Row& row : rows) {
    cmdline::CommandTree tree;
    fixture::build(tree);
    const cmdline::Result<cmdline::Matches> parsed =
        cmdline::parse_args(tree, static_cast<int>(row.argv.size()), row.argv.data());
    const std::string what = row.argv.size() > 1 ? row.argv[1] : "(bare)";
    check(!parsed.ok(), "refused", what);
    check_eq(parsed.error().for_standard_output(), row.to_stdout, what);
    check_eq(parsed.error().exit_status(), row.status, what);
  }
}

constexpr harness::TestDescriptor tests[] = {
    harness::test("the_program_is_named_by_the_last_component_of_argv0",
                  &the_program_is_named_by_the_last_component_of_argv0),
    harness::test("each_failure_knows_its_stream_and_status", &each_failure_knows_its_stream_and_status),
};

}  // namespace

int main(int argc, char** argv) { return harness::main(argc, argv, tests); }

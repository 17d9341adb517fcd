// Reading argc/argv with a tree: the program's name for usage lines, the words
// after it, and where and how a program shows each kind of failure.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "zarn/cmdline/parse_args.hpp"
#include "zarn/harness/case.hpp"
#include "zarn/harness/check.hpp"
#include "tests/cmdline/fixture_tree.hpp"

HARNESS_CASE(the_program_is_named_by_the_last_component_of_argv0) {
  const char* const argv[] = {"/opt/bin/tool-dev", "run", "t", "--count", "3"};
  zarn::cmdline::Result<zarn::cmdline::Matches> parsed = zarn::cmdline::parse_args(fixture::tree(), 5, argv);
  HARNESS_REQUIRE(parsed.ok());
  std::optional<zarn::cmdline::SubcommandMatch> run = parsed.value().take_subcommand();
  HARNESS_REQUIRE(run.has_value());
  HARNESS_CHECK(run->name == "run");
  HARNESS_CHECK(run->matches.take_one<std::uint64_t>("count") == std::uint64_t{3});

  const char* const refused[] = {"/opt/bin/tool-dev", "rnu"};
  HARNESS_CHECK(zarn::cmdline::parse_args(fixture::tree(), 2, refused).error().usage() ==
                "Usage: tool-dev [OPTIONS] <COMMAND>");
  // The name is the call's, not the tree's: the next call names it anew.
  const char* const other[] = {"", "rnu"};
  HARNESS_CHECK(zarn::cmdline::parse_args(fixture::tree(), 2, other).error().usage() == "Usage: tool [OPTIONS] <COMMAND>");
  for (auto row : {std::pair{"tool", "tool"}, {"a/b/", "b"}, {"", ""}, {"/", ""}}) {
    const std::string_view path = row.first;
    // With its path as context, so that a failed row names itself.
    HARNESS_CAPTURE(path);
    HARNESS_CHECK(zarn::cmdline::program_name(path) == std::string_view(row.second));
  }
}

HARNESS_CASE(each_failure_knows_its_stream_and_status) {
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
    const zarn::cmdline::Result<zarn::cmdline::Matches> parsed =
        zarn::cmdline::parse_args(fixture::tree(), static_cast<int>(row.argv.size()), row.argv.data());
    const std::string_view what = row.argv.size() > 1 ? row.argv[1] : "(bare)";
    HARNESS_INFO(what);
    HARNESS_REQUIRE(!parsed.ok());
    HARNESS_CHECK(parsed.error().for_standard_output() == row.to_stdout);
    HARNESS_CHECK(parsed.error().exit_status() == row.status);
  }
}

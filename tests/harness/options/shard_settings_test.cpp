// Reading the sharding settings: both or neither shard setting, their checks
// and messages, the two file settings, and their place in reading the command
// line (after its refusals, before anything runs).
#include <map>
#include <optional>
#include <string>
#include <variant>

#include "harness/check.hpp"
#include "harness/declare.hpp"
#include "harness/options/command_line.hpp"
#include "harness/options/shard_settings.hpp"
#include "harness/run_harness.hpp"

namespace {

using Settings = std::map<std::string, std::string, std::less<>>;

harness::Environment environment(Settings settings) {
  return [settings = std::move(settings)](std::string_view name) -> std::optional<std::string> {
    auto found = settings.find(name);
    if (found == settings.end()) return std::nullopt;
    return found->second;
  };
}

std::string describe(const Settings& settings) {
  std::string text;
  for (const auto& [name, value] : settings) text += name + "=" + value + " ";
  return text.empty() ? "(none)" : text;
}

void shard_settings_are_read_and_checked() {
  struct Row {
    Settings settings;
    std::optional<harness::Shard> shard;  // when accepted
    std::string failure;                  // when refused
  };
  const Row rows[] = {
      {{}, std::nullopt, ""},
      {{{"TEST_TOTAL_SHARDS", "1"}, {"TEST_SHARD_INDEX", "0"}}, harness::Shard{0, 1}, ""},
      {{{"TEST_TOTAL_SHARDS", "+5"}, {"TEST_SHARD_INDEX", "4"}}, harness::Shard{4, 5}, ""},
      {{{"TEST_TOTAL_SHARDS", "5"}, {"TEST_SHARD_INDEX", "5"}}, std::nullopt,
       "TEST_SHARD_INDEX is `5`, should be less than TEST_TOTAL_SHARDS (5)."},
      {{{"TEST_TOTAL_SHARDS", "0"}, {"TEST_SHARD_INDEX", "0"}}, std::nullopt,
       "TEST_TOTAL_SHARDS is `0`, should be a positive integer."},
      {{{"TEST_TOTAL_SHARDS", ""}, {"TEST_SHARD_INDEX", "0"}}, std::nullopt,
       "TEST_TOTAL_SHARDS is ``, should be a positive integer."},
      {{{"TEST_TOTAL_SHARDS", "99999999999999999999"}, {"TEST_SHARD_INDEX", "0"}}, std::nullopt,
       "TEST_TOTAL_SHARDS is `99999999999999999999`, should be a positive integer."},
      {{{"TEST_TOTAL_SHARDS", "4"}, {"TEST_SHARD_INDEX", " 1"}}, std::nullopt,
       "TEST_SHARD_INDEX is ` 1`, should be a number."},
      {{{"TEST_TOTAL_SHARDS", "4"}}, std::nullopt,
       "TEST_TOTAL_SHARDS is set but TEST_SHARD_INDEX is not; sharding needs both"},
      {{{"TEST_SHARD_INDEX", "0"}}, std::nullopt,
       "TEST_SHARD_INDEX is set but TEST_TOTAL_SHARDS is not; sharding needs both"},
  };
  for (const Row& row : rows) {
    const std::string context = describe(row.settings);
    harness::Options options;
    const auto failure = harness::read_shard_settings(environment(row.settings), options);
    if (row.failure.empty()) {
      harness::check(!failure.has_value(), "accepted", context);
      harness::check(options.shard == row.shard, "the shard read", context);
    } else {
      harness::check(failure.has_value(), "refused", context);
      harness::check_eq(failure->message, row.failure, context);
      harness::check(options == harness::Options{}, "options left unchanged", context);
    }
  }
}

void file_settings_are_taken_when_not_empty() {
  harness::Options options;
  auto failure = harness::read_shard_settings(
      environment({{"TEST_SHARD_STATUS_FILE", "status"}, {"XML_OUTPUT_FILE", "out/report.xml"}}),
      options);
  harness::check(!failure.has_value(), "accepted");
  harness::check_eq(options.shard_status_file.value_or("(none)"), std::string("status"));
  harness::check_eq(options.junit_file.value_or("(none)"), std::string("out/report.xml"));
  harness::check(!options.shard.has_value(), "no shard without its settings");

  harness::Options empty;
  failure = harness::read_shard_settings(
      environment({{"TEST_SHARD_STATUS_FILE", ""}, {"XML_OUTPUT_FILE", ""}}), empty);
  harness::check(!failure.has_value() && empty == harness::Options{}, "empty values are unset");
}

// Read with the command line: a refused word still wins, a bad setting stops
// the reading, and help needs neither.
void shard_settings_are_read_with_the_command_line() {
  const Settings bad = {{"TEST_TOTAL_SHARDS", "2"}, {"TEST_SHARD_INDEX", "2"}};
  auto read = [](std::vector<std::string> args, const Settings& settings) {
    args.insert(args.begin(), "prog");
    return harness::read_command_line(args, environment(settings));
  };
  harness::check(std::holds_alternative<harness::Refusal>(read({"--bogus"}, bad)), "refusal first");
  harness::check(std::holds_alternative<harness::ShowHelp>(read({"-h"}, bad)), "help needs no settings");
  harness::check(std::holds_alternative<harness::SettingFailure>(read({"--list"}, bad)),
                 "a bad shard stops a listing too");
  const auto good = read({"live"}, {{"TEST_TOTAL_SHARDS", "3"}, {"TEST_SHARD_INDEX", "1"}});
  const auto* options = std::get_if<harness::Options>(&good);
  harness::check(options != nullptr && options->shard == harness::Shard{1, 3}, "the shard reaches the options");
}

constexpr harness::TestDescriptor tests[] = {
    harness::test("shard_settings_are_read_and_checked", &shard_settings_are_read_and_checked),
    harness::test("file_settings_are_taken_when_not_empty", &file_settings_are_taken_when_not_empty),
    harness::test("shard_settings_are_read_with_the_command_line",
                  &shard_settings_are_read_with_the_command_line),
};

}  // namespace

int main(int argc, char** argv) { return harness::main(argc, argv, tests); }

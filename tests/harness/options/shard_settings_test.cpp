// Reading the sharding settings: both or neither shard setting, their checks
// and messages, the two file settings, and their place in reading the command
// line (after its refusals, before anything runs).
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <variant>
#include <vector>

#include "zarn/harness/case.hpp"
#include "zarn/harness/check.hpp"
#include "harness/options/command_line.hpp"
#include "harness/options/shard_settings.hpp"

namespace {

using Settings = std::map<std::string, std::string, std::less<>>;

zarn::harness::Environment environment(Settings settings) {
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

// A refusal's message, or "" when the settings were accepted.
std::string message_of(const zarn::harness::Result<void>& read) { return read ? std::string() : read.error(); }

// A shard as (index, total), so that a failed check shows it.
std::optional<std::pair<std::size_t, std::size_t>> index_and_total(const std::optional<zarn::harness::Shard>& shard) {
  if (!shard) return std::nullopt;
  return std::pair(shard->index, shard->total);
}

// Which of the reading's outcomes a result holds, by name.
std::string_view outcome_name(const zarn::harness::CommandLineOutcome& outcome) {
  if (!outcome) {
    return outcome.cause().kind == zarn::harness::CommandLineError::Kind::Refused ? "Refusal" : "SettingFailure";
  }
  return std::holds_alternative<zarn::harness::Options>(outcome.value()) ? "Options" : "ShowHelp";
}

}  // namespace

HARNESS_CASE(shard_settings_are_read_and_checked) {
  struct Row {
    Settings settings;
    std::optional<zarn::harness::Shard> shard;  // when accepted
    std::string failure;                  // when refused
  };
  const Row rows[] = {
      {{}, std::nullopt, ""},
      {{{"TEST_TOTAL_SHARDS", "1"}, {"TEST_SHARD_INDEX", "0"}}, zarn::harness::Shard{0, 1}, ""},
      {{{"TEST_TOTAL_SHARDS", "+5"}, {"TEST_SHARD_INDEX", "4"}}, zarn::harness::Shard{4, 5}, ""},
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
    zarn::harness::Options options;
    const auto failure = zarn::harness::read_shard_settings(environment(row.settings), options);
    // Each check leads with the row's settings, so that every bad row shows.
    HARNESS_INFO(context);
    HARNESS_CHECK(message_of(failure) == row.failure);
    if (row.failure.empty()) {
      HARNESS_CHECK(index_and_total(options.shard) == index_and_total(row.shard));
    } else {
      // The options are left unchanged.
      HARNESS_CHECK(options == zarn::harness::Options{});
    }
  }
}

HARNESS_CASE(file_settings_are_taken_when_not_empty) {
  zarn::harness::Options options;
  zarn::harness::Result<void> failure = zarn::harness::read_shard_settings(
      environment({{"TEST_SHARD_STATUS_FILE", "status"}, {"XML_OUTPUT_FILE", "out/report.xml"}}),
      options);
  HARNESS_CHECK(message_of(failure) == "");
  HARNESS_CHECK(options.shard_status_file == "status");
  HARNESS_CHECK(options.junit_file == "out/report.xml");
  // No shard without its settings.
  HARNESS_CHECK(index_and_total(options.shard) == std::nullopt);

  zarn::harness::Options empty;
  failure = zarn::harness::read_shard_settings(
      environment({{"TEST_SHARD_STATUS_FILE", ""}, {"XML_OUTPUT_FILE", ""}}), empty);
  // Empty values are unset.
  HARNESS_CHECK(message_of(failure) == "");
  HARNESS_CHECK(empty == zarn::harness::Options{});
}

// Read with the command line: a refused word still wins, a bad setting stops
// the reading, and help needs neither.
HARNESS_CASE(shard_settings_are_read_with_the_command_line) {
  const Settings bad = {{"TEST_TOTAL_SHARDS", "2"}, {"TEST_SHARD_INDEX", "2"}};
  auto read = [](std::vector<std::string> args, const Settings& settings) {
    args.insert(args.begin(), "prog");
    return zarn::harness::read_command_line(args, environment(settings));
  };
  HARNESS_CHECK(outcome_name(read({"--bogus"}, bad)) == "Refusal");
  HARNESS_CHECK(outcome_name(read({"-h"}, bad)) == "ShowHelp");
  // A bad shard stops a listing too, refused in one line as a word would be.
  HARNESS_CHECK(outcome_name(read({"--list"}, bad)) == "Refusal");
  // The shard reaches the options.
  const auto good = read({"live"}, {{"TEST_TOTAL_SHARDS", "3"}, {"TEST_SHARD_INDEX", "1"}});
  HARNESS_REQUIRE(outcome_name(good) == "Options");
  const auto* options = std::get_if<zarn::harness::Options>(&good.value());
  HARNESS_CHECK(index_and_total(options->shard) == std::pair<std::size_t, std::size_t>(1, 3));
}

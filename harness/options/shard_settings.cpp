// Reading and checking the sharding settings.
#include "harness/options/shard_settings.hpp"

#include <limits>
#include <string>
#include <string_view>

#include "harness/options/number_reader.hpp"
#include "harness/options/setting_names.hpp"

namespace harness {

namespace {

std::optional<std::string> file_setting(const Environment& env, std::string_view name) {
  std::optional<std::string> path = env(name);
  if (path && path->empty()) return std::nullopt;
  return path;
}

}  // namespace

std::optional<SettingFailure> read_shard_settings(const Environment& env, Options& options) {
  const std::optional<std::string> total_text = env(settings::kTotalShards);
  const std::optional<std::string> index_text = env(settings::kShardIndex);
  if (total_text.has_value() != index_text.has_value()) {
    const std::string_view set = total_text ? settings::kTotalShards : settings::kShardIndex;
    const std::string_view unset = total_text ? settings::kShardIndex : settings::kTotalShards;
    return SettingFailure{std::string(set) + " is set but " + std::string(unset) +
                          " is not; sharding needs both"};
  }
  std::optional<Shard> shard;
  if (total_text) {
    constexpr std::uint64_t kMax = std::numeric_limits<std::size_t>::max();
    const auto total = read_decimal(*total_text, kMax);
    const auto* total_number = std::get_if<std::uint64_t>(&total);
    if (total_number == nullptr || *total_number == 0) {
      return bad_setting(settings::kTotalShards, *total_text, "a positive integer.");
    }
    const auto index = read_decimal(*index_text, kMax);
    const auto* index_number = std::get_if<std::uint64_t>(&index);
    if (index_number == nullptr) {
      return bad_setting(settings::kShardIndex, *index_text, "a number.");
    }
    if (*index_number >= *total_number) {
      return bad_setting(settings::kShardIndex, *index_text,
                       "less than " + std::string(settings::kTotalShards) + " (" + *total_text +
                           ").");
    }
    shard = Shard{static_cast<std::size_t>(*index_number),
                  static_cast<std::size_t>(*total_number)};
  }
  options.shard = shard;
  options.shard_status_file = file_setting(env, settings::kShardStatusFile);
  options.junit_file = file_setting(env, settings::kXmlOutputFile);
  return std::nullopt;
}

}  // namespace harness

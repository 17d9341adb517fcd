// Reading and checking the sharding settings.
#include "harness/options/shard_settings.hpp"

#include <limits>
#include <optional>
#include <string>
#include <string_view>

#include "harness/options/number_reader.hpp"
#include "harness/options/setting_names.hpp"

namespace zarn::harness {

namespace {

// Turns the environment's sharding and file settings into fields of `Options`. The shard pair is
// checked in full in local variables first, and `options` is written only after the last possible
// failure, which is how a refused setting leaves it untouched.
std::optional<std::string> file_setting(const Environment& env, std::string_view name) {
  std::optional<std::string> path = env(name);
  // A variable set to nothing counts as unset, so a stored path is never empty.
  if (path && path->empty()) return std::nullopt;
  return path;
}

}  // namespace

Result<void> read_shard_settings(const Environment& env, Options& options) {
  const std::optional<std::string> total_text = env(settings::kTotalShards);
  const std::optional<std::string> index_text = env(settings::kShardIndex);
  // True when exactly one of the two is set. Past this check, `total_text` being set means
  // `index_text` can be dereferenced as well.
  if (total_text.has_value() != index_text.has_value()) {
    const std::string_view set = total_text ? settings::kTotalShards : settings::kShardIndex;
    const std::string_view unset = total_text ? settings::kShardIndex : settings::kTotalShards;
    return Error{std::string(set) + " is set but " + std::string(unset) +
                 " is not; sharding needs both"};
  }
  std::optional<Shard> shard;
  if (total_text) {
    // The limit is that of size_t, the type `Shard` stores, so that the casts below keep the
    // value.
    constexpr std::uint64_t kMax = std::numeric_limits<std::size_t>::max();
    const Result<std::uint64_t> total = read_decimal(*total_text, kMax);
    if (!total || total.value() == 0) {
      return bad_setting(settings::kTotalShards, *total_text, "a positive integer.");
    }
    const Result<std::uint64_t> index = read_decimal(*index_text, kMax);
    if (!index) return bad_setting(settings::kShardIndex, *index_text, "a number.");
    // Positions count from 0: a total of 4 allows 0 to 3, and an index of 4 is refused.
    if (index.value() >= total.value()) {
      return bad_setting(settings::kShardIndex, *index_text,
                         "less than " + std::string(settings::kTotalShards) + " (" + *total_text +
                             ").");
    }
    shard = Shard{static_cast<std::size_t>(index.value()), static_cast<std::size_t>(total.value())};
  }
  // Assigned even when empty, so a shard already in `options` is cleared when the settings are
  // absent.
  options.shard = shard;
  options.shard_status_file = file_setting(env, settings::kShardStatusFile);
  options.junit_file = file_setting(env, settings::kXmlOutputFile);
  return {};
}

}  // namespace zarn::harness

// Run-time settings: worker count and case stack size.
#include "harness/options/run_settings.hpp"

#include <charconv>
#include <optional>
#include <string>

#include "harness/options/command_line.hpp"
#include "harness/platform/processors.hpp"
#include "harness/options/setting_names.hpp"

namespace harness {

std::variant<std::size_t, SettingFailure> resolve_worker_count(const Options& options,
                                                               const Environment& env) {
  if (options.test_threads) return *options.test_threads;
  auto setting = worker_count_setting(env);
  if (auto* failure = std::get_if<SettingFailure>(&setting)) return std::move(*failure);
  if (auto count = std::get<std::optional<std::size_t>>(setting)) return *count;
  std::size_t processors = platform::available_processors();
  return processors != 0 ? processors : std::size_t{1};
}

}  // namespace harness

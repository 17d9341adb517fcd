// The worker count, resolved when a run starts.
#include "harness/options/run_settings.hpp"

#include <optional>
#include <utility>

#include "harness/options/command_line.hpp"
#include "harness/platform/processors.hpp"
#include "harness/options/setting_names.hpp"

namespace zarn::harness {

// The first source that gives a count ends the search, so with --test-threads given the
// worker-count setting is not read.
Result<std::size_t> resolve_worker_count(const Options& options, const Environment& env) {
  if (options.test_threads) return *options.test_threads;
  Result<std::optional<std::size_t>> setting = worker_count_setting(env);
  // A failed read is passed on, while an unset variable falls through to the processors.
  if (!setting) return std::move(setting).cause();
  if (const std::optional<std::size_t> count = setting.value()) return *count;
  std::size_t processors = platform::available_processors();
  // Turns a count of 0 into one worker.
  return processors != 0 ? processors : std::size_t{1};
}

}  // namespace zarn::harness

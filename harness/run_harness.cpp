// Placeholder runner: runs every case serially, no options. Replaced by the
// full harness.
#include "harness/run_harness.hpp"

#include <cstdio>
#include <cstdlib>
#include <exception>

#include "harness/failure.hpp"

namespace harness {

void run_harness(std::span<const std::string>, std::span<const TestDescriptor> registry) {
  std::size_t failed = 0;
  std::printf("\nrunning %zu tests\n", registry.size());
  for (const TestDescriptor& t : registry) {
    std::printf("test %.*s ... ", static_cast<int>(t.name.size()), t.name.data());
    bool ok = true;
    try {
      if (t.function) t.function();
    } catch (const Failure& f) {
      ok = false;
      std::printf("FAILED\n%s:%u:%u:\n%s\n", f.where().file, f.where().line, f.where().column,
                  f.message().c_str());
    }
    bool passed = t.must_fail.mode == MustFail::Mode::No ? ok : !ok;
    if (passed) std::printf("ok\n");
    if (!passed) ++failed;
  }
  std::printf("\ntest result: %s. %zu passed; %zu failed\n\n", failed ? "FAILED" : "ok",
              registry.size() - failed, failed);
  if (failed) std::exit(101);
}

int main(int argc, char** argv, std::span<const TestDescriptor> registry) {
  std::vector<std::string> args(argv, argv + argc);
  run_harness(args, registry);
  return 0;
}

}  // namespace harness

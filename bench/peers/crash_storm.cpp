// A storm of crashes: CRASH_STORM_CASES cases (10,000 unless set) that each
// end their process with SIGSEGV, for what replacing a worker costs when
// every case needs a fresh one, at any number of workers.
#include <csignal>
#include <cstdlib>
#include <string>
#include <vector>

#include "zarn/harness/declare.hpp"
#include "zarn/harness/run_harness.hpp"

namespace {

void crashes() { std::raise(SIGSEGV); }

}  // namespace

int main(int argc, char** argv) {
  const char* asked = std::getenv("CRASH_STORM_CASES");
  const int count = asked != nullptr ? std::atoi(asked) : 10000;
  static std::vector<std::string> names;
  names.reserve(static_cast<std::size_t>(count));
  std::vector<zarn::harness::TestDescriptor> cases;
  for (int i = 0; i < count; ++i) {
    names.push_back("crash_" + std::to_string(100000 + i).substr(1));
    cases.push_back(zarn::harness::test(names.back().c_str(), &crashes));
  }
  return zarn::harness::main(argc, argv, cases);
}

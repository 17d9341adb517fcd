// The parse-check suite executable: hands the registry to the harness.
#include "cli_parse/registry.hpp"
#include "zarn/harness/run_harness.hpp"

int main(int argc, char** argv) {
  return zarn::harness::main(argc, argv, cli_parse::test_registry);
}

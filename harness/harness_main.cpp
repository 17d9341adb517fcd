// A main for executables whose cases are declared with the case macros: link
// the `harness_main` library and write no main of your own.
#include "zarn/harness/case.hpp"
#include "zarn/harness/run_harness.hpp"

int main(int argc, char** argv) { return zarn::harness::main(argc, argv, zarn::harness::enlisted_cases()); }

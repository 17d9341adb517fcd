// The listing for tools (`--list` with HARNESS_LIST_FORMAT=json): one JSON
// document that test explorers and scripts read, with what each case is and
// where it is declared:
//
//   {"cases":[
//   {"name":"parses/0","file":"tests/parse.cpp","line":12,"column":1,"suite":"parsing","tags":["fast"],"kind":"test","ignored":false},
//   ...
//   ]}
//
// One case a line, in the listing's order. "suite" is "" for a case in no
// suite, "tags" [] for one without tags, "kind" "test" or "benchmark";
// "column" is 0 where the compiler gives none.
#pragma once

#include <ostream>
#include <vector>

#include "zarn/harness/test_descriptor.hpp"

namespace zarn::harness {

void write_json_listing(std::ostream& out, const std::vector<const TestDescriptor*>& cases);

}  // namespace zarn::harness

// Choosing the cases of a run by name, suite and tags, must-fail mark, ignored
// mark and shard.
#pragma once

#include <cstddef>
#include <vector>

#include "harness/options/options.hpp"
#include "zarn/harness/test_descriptor.hpp"

namespace zarn::harness {

struct Selection {
  // In the order of the input: the registry's descriptors, or for a case the
  // selection adjusted, its copy in `adjusted`.
  std::vector<const TestDescriptor*> cases;
  // The copies of the cases that run as not ignored although their
  // descriptor says ignored (with --ignored or --include-ignored). Made at
  // their exact number, so the pointers into them stay valid.
  std::vector<TestDescriptor> adjusted;
  std::size_t filtered_out = 0;  // input size minus the number kept
};

// Keeps, in order, the cases of `cases` that the options select:
//   1. with filters, a name must contain one of them (with `exact`, equal one);
//   2. a name that contains (with `exact`, equals) a skip text is dropped, and
//      so is a case that the suite and tag choices leave out;
//   3. with `exclude_must_fail`, cases that must fail are dropped;
//   4. with RunIgnored::Yes every kept case runs as not ignored; with
//      RunIgnored::Only only ignored cases are kept, and they run;
//   5. with a shard, of the cases kept so far only those at its positions
//      stay (index, index + total, ...), so that the shards of one run split
//      it exactly. Dropped cases count as filtered out.
// Pure: looks at nothing but its arguments. The descriptors must outlive the
// selection.
Selection select_cases(const std::vector<const TestDescriptor*>& cases, const Options& options);

}  // namespace zarn::harness

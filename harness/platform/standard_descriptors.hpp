// The standard descriptors (input, output, error) as the harness needs them.
#pragma once

namespace zarn::harness::platform {

// A process started with a standard descriptor closed hands that number to
// the next file anyone opens: the report would then be written into a case's
// data file, or into the JUnit file. Each closed one of the three is taken by
// a descriptor that reads nothing and refuses every write, so that writing
// the report fails as it does on a closed output, and nothing else receives
// it. Call before anything opens a file.
void occupy_closed_standard_descriptors();

}  // namespace zarn::harness::platform

// The file a worker process writes its standard output and error into: kept
// in memory, shared by the worker (as its descriptors 1 and 2) and by the
// coordinator, which reads a case's part of it, even after the worker died.
// Everything here depends on the operating system.
#pragma once

#include <cstdint>
#include <string>

#include "harness/result.hpp"

namespace zarn::harness::platform {

// A new empty output file's descriptor, or why the system refused one. Not
// inherited by programs the process runs.
Result<int> create_output_file();

// How many bytes `descriptor`'s file holds now.
std::uint64_t output_file_size(int descriptor);

// Appends the bytes [from, to) of the file to `text` (fewer if the file is
// shorter).
void read_output_file(int descriptor, std::uint64_t from, std::uint64_t to, std::string& text);

// In the worker: where the next write to the standard output lands.
std::uint64_t standard_output_offset();

// In the worker: empties the file behind the standard output and error, so that
// the next write lands at its start.
void empty_standard_output();

void close_output_file(int& descriptor);

}  // namespace zarn::harness::platform

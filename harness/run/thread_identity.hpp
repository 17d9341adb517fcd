// Who is running: each thread's full name and a small number that identifies
// it in failure notices. The system may shorten the names it keeps, so the
// harness keeps the whole name itself.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace zarn::harness {

// Gives the calling thread `name` (a case's name, or "main") for failure
// notices, in full. The system's own name for the thread is not touched: the
// scheduler names a case's thread for the system's tools once it runs long
// enough to be looked at. The text is not copied: it must outlive the thread
// (case names live as long as the program). So naming a thread allocates
// nothing and leaves nothing to destroy when it ends.
void name_current_thread(std::string_view name);

// The calling thread's name, or an empty text when it was never named.
std::string_view current_thread_name();

// A number that identifies the calling thread for the life of the process:
// threads are numbered 1, 2, 3... in the order in which they first ask.
std::uint64_t current_thread_number();

}  // namespace zarn::harness

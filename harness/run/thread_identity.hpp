// Who is running: each thread's full name and a small number that identifies
// it in failure notices. The system may shorten the names it keeps, so the
// harness keeps the whole name itself.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace zarn::harness {

// Gives the calling thread `name` (a case's name, or "main") for failure
// notices, in full, and a number of its own: a thread kept for one case after
// another is numbered afresh for each, as a new thread would be. The system's
// own name for the thread is not touched. The text is not copied: it must
// outlive the thread (case names live as long as the program). So naming a
// thread allocates nothing and leaves nothing to destroy when it ends.
void name_current_thread(std::string_view name);

// The calling thread's name, or an empty text when it was never named.
std::string_view current_thread_name();

// A number that identifies the calling thread (while it runs one case, for a
// case's thread): threads are numbered 1, 2, 3... in the order in which they
// are named or first ask.
std::uint64_t current_thread_number();

}  // namespace zarn::harness

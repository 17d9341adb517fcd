// Who is running: each thread's full name and a small number that identifies
// it in failure notices. The system may shorten the names it keeps, so the
// harness keeps the whole name itself.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace harness {

// Gives the calling thread `name` (a case's name, or "main"), in full for
// failure notices and, with `tell_system`, as far as the system allows for the
// system's tools too. The process's main thread keeps its system name, which
// process listings show as the program's name. The text is not copied: it
// must outlive the thread (case names live as long as the program). So naming
// a thread allocates nothing and leaves nothing to destroy when it ends.
void name_current_thread(std::string_view name, bool tell_system = true);

// The calling thread's name, or an empty text when it was never named.
std::string_view current_thread_name();

// A number that identifies the calling thread for the life of the process:
// threads are numbered 1, 2, 3... in the order in which they first ask.
std::uint64_t current_thread_number();

}  // namespace harness

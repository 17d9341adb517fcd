// The name the system knows the calling thread by, as its tools show it: for
// tests of the names the harness gives case threads.
#pragma once

#include <string>

namespace test_support {

// The calling thread's name as the system keeps it.
std::string system_thread_name();

// What the system keeps of a name `name`: Linux keeps 15 bytes.
std::string as_system_keeps(const std::string& name);

}  // namespace test_support

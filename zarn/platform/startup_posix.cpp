// Start-up on POSIX systems: the words are already the bytes the user typed,
// and the streams already pass bytes unchanged.
#include "startup.hpp"

namespace zarn::platform {

std::vector<std::string> start_up(int argc, char** argv) { return std::vector<std::string>(argv, argv + argc); }

}  // namespace zarn::platform

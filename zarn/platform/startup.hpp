// What `zarn` does before it reads its command line: the words as the grammar
// reads them (UTF-8, whatever the system hands a program), and standard
// streams that pass every byte as written.
#pragma once

#include <string>
#include <vector>

namespace zarn::platform {

// Sets up the standard streams, then returns the command line's words, the
// program's path first, as UTF-8.
std::vector<std::string> start_up(int argc, char** argv);

}  // namespace zarn::platform

// The argument vectors of the suite's 43 cases, shared by the parse
// benchmarks so that every comparison parses the same words.
#pragma once

#include <string_view>
#include <vector>

namespace bench {

// Hands out one constant table of command lines, each a list of words starting with the program
// name, as argv would. The words are views of string literals, so copying a row copies no text and
// the views stay valid for the whole run. The rows cover aliases such as `deliver` and `ask`,
// optional words both given and left out, and one unknown command, `foobar`.
inline const std::vector<std::vector<std::string_view>>& suite_vectors() {
  // A static inside the function is built by the first call, so a namespace-scope reference in
  // another source file can bind to it during start-up, whatever the order of initialisation.
  // Being in an inline function, it is one table for the program.
  static const std::vector<std::vector<std::string_view>> vectors = {
      {"zarn", "setup", "testid"},
      {"zarn", "setup", "testid", "wait"},
      {"zarn", "poll", "myid"},
      {"zarn", "poll", "myid", "listen", "--setup", "--live", "--psyche"},
      {"zarn", "poll", "myid", "--session-id", "abc-123-uuid"},
      {"zarn", "doctor"},
      {"zarn", "doctor", "--fix"},
      {"zarn", "send", "target", "from"},
      {"zarn", "send", "target"},
      {"zarn", "send", "target", "--reply-to", "myid"},
      {"zarn", "send", "target", "from", "--deferred"},
      {"zarn", "deliver", "target", "from"},
      {"zarn", "ring", "target", "from"},
      {"zarn", "ring", "target"},
      {"zarn", "ask", "target", "from"},
      {"zarn", "reply", "sender", "myid"},
      {"zarn", "list"},
      {"zarn", "stop", "myid"},
      {"zarn", "stop", "--all"},
      {"zarn", "cleanup-session"},
      {"zarn", "cleanup-session", "sess123"},
      {"zarn", "gsd-setup"},
      {"zarn", "reboot", "myid"},
      {"zarn", "reboot"},
      {"zarn", "stash", "myid"},
      {"zarn", "stash", "myid", "has_psyche"},
      {"zarn", "session-resume"},
      {"zarn", "live", "start", "waffle"},
      {"zarn", "live", "start", "waffle", "--period", "600"},
      {"zarn", "live", "stop", "myid"},
      {"zarn", "live", "stop", "--all"},
      {"zarn", "live", "list"},
      {"zarn", "live", "commune", "selfid"},
      {"zarn", "live", "commune"},
      {"zarn", "live", "amend-signoff", "brindle", "extra", "work", "done"},
      {"zarn", "live", "pulse-wait", "120"},
      {"zarn", "live", "list-psyches"},
      {"zarn", "live", "context-save", "selfid", "summary", "text"},
      {"zarn", "live", "psyche-download", "selfid"},
      {"zarn", "live", "clear-psyche", "selfid"},
      {"zarn", "live", "revive", "myid"},
      {"zarn", "live", "revive", "myid", "--period", "300"},
      {"zarn", "foobar"},
  };
  return vectors;
}

}  // namespace bench

// The listeners a test program added.
#include "zarn/harness/listener.hpp"

#include "harness/run/listeners.hpp"

namespace zarn::harness {

namespace {
// Made on first use, so that listeners added from any file's static
// initialisers find it ready.
std::vector<Listener*>& listeners() {
  static std::vector<Listener*> added;
  return added;
}
}  // namespace

void add_listener(Listener& listener) { listeners().push_back(&listener); }

std::span<Listener* const> added_listeners() { return listeners(); }

}  // namespace zarn::harness

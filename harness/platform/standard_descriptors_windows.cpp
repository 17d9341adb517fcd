// The standard descriptors on Windows. Besides taking the place of closed
// ones, the three are put in binary mode: the C library's text mode would
// turn every "\n" of the report, and of what cases print, into "\r\n".
#include <fcntl.h>
#include <io.h>

#include <initializer_list>

#include "harness/platform/standard_descriptors.hpp"

namespace zarn::harness::platform {

void occupy_closed_standard_descriptors() {
  for (int descriptor : {0, 1, 2}) {
    if (_get_osfhandle(descriptor) < 0) {
      // Opened for reading only: a write to it fails, as one to the closed
      // descriptor would have.
      const int opened = _open("NUL", _O_RDONLY | _O_BINARY | _O_NOINHERIT);
      if (opened >= 0 && opened != descriptor) {
        _dup2(opened, descriptor);
        _close(opened);
      }
    }
    _setmode(descriptor, _O_BINARY);
  }
}

}  // namespace zarn::harness::platform

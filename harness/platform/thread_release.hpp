// Releasing what a thread owns when it ends. A thread_local object with a
// destructor is not safe everywhere: under emulated thread-local storage
// (mingw-w64's) the storage can be given back before the object's destructor
// runs, which then writes into freed memory and corrupts the heap. What the
// harness keeps per thread lives on the heap instead, released through this
// call. Everything here depends on the operating system.
#pragma once

namespace zarn::harness::platform {

// Calls `release(object)` on the calling thread when it ends, once the code
// it ran has returned (or unwound). Releases given later run first. `object`
// must not live in thread-local storage.
void release_at_thread_end(void (*release)(void*), void* object);

}  // namespace zarn::harness::platform

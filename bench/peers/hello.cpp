// A C++ hello world, the floor for a program that starts, prints and exits.
#include <cstdio>

int main() {
  std::puts("hello, world");
  return 0;
}

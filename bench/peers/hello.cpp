// The usual C++ hello world, the floor for a C++ program that starts, prints
// and exits: it loads the C++ runtime as every C++ program here does.
#include <iostream>

int main() {
  std::cout << "hello, world\n";
  return 0;
}

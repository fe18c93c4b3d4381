// exit_with CODE | crash: exits with CODE, or dies writing through a null
// pointer, to check how tools/wine-run reports each to ctest.
#include <cstdlib>
#include <cstring>

int main(int argc, char** argv) {
  if (argc != 2) return 100;
  if (std::strcmp(argv[1], "crash") == 0) {
    // volatile: the compiler cannot see that the pointer is null.
    int* volatile target = nullptr;
    *target = 1;
    return 101;
  }
  return std::atoi(argv[1]);
}

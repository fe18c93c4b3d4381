#include <cstdint>

// Shaped like FARPROC, so the loader's answer can be called as it is.
extern "C" intptr_t TestModuleAnswer() { return 42; }

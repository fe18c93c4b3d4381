#include <atomic>

#include "com_object.h"

namespace activex {

namespace {
std::atomic<long> g_references{0};
}

void AddModuleReference() { ++g_references; }
void ReleaseModuleReference() { --g_references; }
bool ModuleInUse() { return g_references != 0; }

}  // namespace activex

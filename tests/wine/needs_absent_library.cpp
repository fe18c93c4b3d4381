// needs_absent_library: imports from absent_library.dll, which is not
// beside it, so Windows' loader ends it before main, to check how
// tools/wine-run reports a DLL not found.
extern "C" __declspec(dllimport) int AbsentLibraryAnswer();

int main() { return AbsentLibraryAnswer(); }

// absent_library: a DLL built into a folder of its own, where the loader
// does not look, so that needs_absent_library cannot start.
extern "C" __declspec(dllexport) int AbsentLibraryAnswer() { return 0; }

/* A library with nothing in it but its resources. */
int VersionProbe(void) { return 1; }

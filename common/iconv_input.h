// iconv takes its input as `char**` in glibc and as `const char**` in builds
// of GNU libiconv; IconvInput converts to either.
#pragma once

struct IconvInput {
  char** bytes;
  operator char**() const { return bytes; }
  operator const char**() const { return const_cast<const char**>(bytes); }
};

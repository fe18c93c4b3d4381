# ardel_add_type_library(TARGET IDL-FILE OUTPUT TLB-FILE [DEFINE NAME=VALUE...]):
# compiles IDL-FILE with widl into the type library TLB-FILE, made before
# TARGET, for TARGET's resources to embed. DEFINE passes preprocessor
# definitions to widl.
#
# Windows build only: the IDL imports Windows' interfaces from
# WINDOWS_IDL_DIR (tools/windows-deps), and the standard OLE type library
# found there.
include_guard(GLOBAL)

# Debian's mingw-w64-tools.
find_program(ARDEL_WIDL NAMES x86_64-w64-mingw32-widl REQUIRED)

function(ardel_add_type_library target idlFile)
  cmake_parse_arguments(PARSE_ARGV 2 arg "" "OUTPUT" "DEFINE")
  get_filename_component(idlPath "${idlFile}" ABSOLUTE)
  list(TRANSFORM arg_DEFINE PREPEND -D)
  add_custom_command(OUTPUT "${arg_OUTPUT}"
    COMMAND "${ARDEL_WIDL}" --win64 -t -I "${WINDOWS_IDL_DIR}" -L "${WINDOWS_IDL_DIR}" ${arg_DEFINE}
            -o "${arg_OUTPUT}" "${idlPath}"
    DEPENDS "${idlPath}" "${WINDOWS_DEPS_PREFIX}/stamps/idl"
    COMMENT "Compiling the type library of ${target}"
    VERBATIM)
  target_sources(${target} PRIVATE "${arg_OUTPUT}")
endfunction()

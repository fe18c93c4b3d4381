# cmake -DLIBRARY=file -DTOOL=nm-or-objdump -DFORMAT=elf|pe -P check_exports.cmake:
# fails unless the library's export table holds exactly the plug-in
# library's ten functions.
set(expected
  DllCanUnloadNow DllGetClassObject DllInstall DllRegisterServer DllUnregisterServer
  FireWyrm_Finit FireWyrm_Init NP_GetEntryPoints NP_Initialize NP_Shutdown)

if(FORMAT STREQUAL "pe")
  execute_process(COMMAND "${TOOL}" -p "${LIBRARY}" OUTPUT_VARIABLE listing RESULT_VARIABLE failed)
  # The names follow the "[Ordinal/Name Pointer] Table" heading as "[   0] Name".
  string(REGEX MATCH "\\[Ordinal/Name Pointer\\] Table[^\n]*\n(([ \t]*\\[[ 0-9]+\\] [^\n]*\n)*)" table "${listing}")
  # Without the brackets first: a list element with "[" keeps its ";".
  string(REGEX REPLACE "[ \t]*\\[[ 0-9]+\\] " "" names "${CMAKE_MATCH_1}")
  string(REGEX MATCHALL "[^\n]+" entries "${names}")
else()
  execute_process(COMMAND "${TOOL}" -D --defined-only "${LIBRARY}" OUTPUT_VARIABLE listing RESULT_VARIABLE failed)
  # "address type name", the name perhaps with a version after "@".
  string(REGEX MATCHALL "[^\n]+" lines "${listing}")
  set(entries)
  foreach(line IN LISTS lines)
    string(REGEX REPLACE "^[0-9a-fA-F]* *[A-Za-z] ([^@ ]+).*$" "\\1" name "${line}")
    list(APPEND entries "${name}")
  endforeach()
endif()
if(failed)
  message(FATAL_ERROR "${TOOL} failed on ${LIBRARY}: ${failed}")
endif()

list(SORT entries)
if(NOT entries STREQUAL expected)
  list(JOIN entries " " found)
  list(JOIN expected " " wanted)
  message(FATAL_ERROR "${LIBRARY} exports\n  ${found}\nnot\n  ${wanted}")
endif()

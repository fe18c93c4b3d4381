# cmake -DEMULATOR=a|b -DEXIT_WITH=exit_with.exe
#       -DNEEDS_ABSENT_LIBRARY=needs_absent_library.exe -P expect_exit.cmake
# Runs each case's program through the emulator and checks the exit code
# that reaches ctest and what stderr says about it.
# Empty list elements are kept (an empty argument or pattern).
cmake_minimum_required(VERSION 3.25)
string(REPLACE "|" ";" emulator "${EMULATOR}")

# program, argument, expected exit code, what stderr matches ("" where the
# emulator has nothing to report)
set(cases
  "${EXIT_WITH}" 0 0 ""
  "${EXIT_WITH}" 4 4 "exited with 4: the program's own exit code\nwine-run: Wine prefix [^\n]+: made [^\n]+\nwine-run: its Wine server: [^\n]+, still running after it"
  # An access violation, 0xC0000005, of which Unix keeps the low byte.
  "${EXIT_WITH}" crash 5 "Unhandled page fault.*exited with 5: 0xC0000005"
  # 0xC0000135 from the loader before main, which only Wine's error names.
  "${NEEDS_ABSENT_LIBRARY}" "" 53 "wine_absent_library.dll[^\n]*not found.*exited with 53: 0xC0000135")

while(cases)
  list(POP_FRONT cases program argument expected pattern)
  get_filename_component(name "${program}" NAME_WE)
  execute_process(COMMAND ${emulator} "${program}" ${argument}
                  RESULT_VARIABLE result OUTPUT_VARIABLE out ERROR_VARIABLE err)
  if(NOT result STREQUAL expected)
    message(SEND_ERROR "${name} ${argument}: exit code '${result}', expected ${expected}\n${out}${err}")
  elseif(pattern STREQUAL "" AND err MATCHES "wine-run:")
    message(SEND_ERROR "${name} ${argument}: a report where none was due\n${err}")
  elseif(NOT err MATCHES "${pattern}")
    message(SEND_ERROR "${name} ${argument}: stderr does not match '${pattern}'\n${err}")
  endif()
endwhile()

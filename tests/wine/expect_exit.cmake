# cmake -DEMULATOR=a|b -DPROGRAM=exit_with.exe -P expect_exit.cmake
# Runs PROGRAM through the emulator for each case and checks the exit code
# that reaches ctest.
string(REPLACE "|" ";" emulator "${EMULATOR}")

# argument, expected exit code
set(cases
  0 0
  3 3
  # An access violation, 0xC0000005, of which Unix keeps the low byte.
  crash 5)

while(cases)
  list(POP_FRONT cases argument expected)
  execute_process(COMMAND ${emulator} "${PROGRAM}" ${argument}
                  RESULT_VARIABLE result OUTPUT_VARIABLE out ERROR_VARIABLE err)
  if(NOT result STREQUAL expected)
    message(SEND_ERROR "exit_with ${argument}: exit code '${result}', expected ${expected}\n${out}${err}")
  endif()
endwhile()

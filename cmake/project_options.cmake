# Compiler settings shared by every target of our own.

# ardel_warnings: strict warnings, as errors, for code we write ourselves.
add_library(ardel_warnings INTERFACE)
target_compile_options(ardel_warnings INTERFACE -Wall -Wextra -Werror)

if(ARDEL_FUZZ AND NOT CMAKE_CXX_COMPILER_ID STREQUAL "Clang")
  message(FATAL_ERROR "libFuzzer needs clang: configure with CC=clang CXX=clang++")
elseif(ARDEL_FUZZ)
  # Coverage for the fuzzer in every library; only the targets link its main.
  add_compile_options(-fsanitize=fuzzer-no-link,address,undefined -fno-sanitize-recover=all -fno-omit-frame-pointer)
  add_link_options(-fsanitize=address,undefined)
endif()

if(ARDEL_SANITIZE AND WIN32)
  message(FATAL_ERROR "mingw-w64 has no sanitizer runtimes")
elseif(ARDEL_SANITIZE)
  add_compile_options(-fsanitize=address,undefined -fno-sanitize-recover=all -fno-omit-frame-pointer)
  add_link_options(-fsanitize=address,undefined)
endif()

# ardel_add_test(NAME sources... LIBS libs...): one GoogleTest program run by ctest.
function(ardel_add_test name)
  cmake_parse_arguments(PARSE_ARGV 1 arg "" "" "SOURCES;LIBS")
  add_executable(${name} ${arg_SOURCES})
  target_link_libraries(${name} PRIVATE ardel_warnings ${arg_LIBS} GTest::gtest GTest::gtest_main)
  if(WIN32)
    # The user's locale of a Windows process is fixed when it starts, so
    # under Wine every test runs once per message language. All tests share
    # the one Windows machine of the Wine prefix (its system directory and
    # registry), so they take turns.
    foreach(language ru_RU en_US)
      gtest_discover_tests(${name} DISCOVERY_TIMEOUT 120 TEST_PREFIX "${language}."
                           PROPERTIES ENVIRONMENT "LANG=${language}.UTF-8" RESOURCE_LOCK windows_machine)
    endforeach()
  else()
    gtest_discover_tests(${name} DISCOVERY_TIMEOUT 120)
  endif()
endfunction()

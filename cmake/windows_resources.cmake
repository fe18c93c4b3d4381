# ardel_add_windows_resources(TARGET RC-FILE [DEPENDS FILE...]): gives a
# library the resources of RC-FILE (UTF-8), and rebuilds them when it or a
# DEPENDS file (what it includes) changes.
#
# On Windows the .rc is compiled and linked as any source. Elsewhere windres,
# the real resource compiler, compiles it into a .res file that is added to
# the ELF file as the section ".winres", where the Win32 stand-in finds the
# library's resources (platform/win32/src/elf_section.h).
include_guard(GLOBAL)

if(NOT WIN32)
  # Debian's binutils-mingw-w64-x86-64; its preprocessor is the host's C
  # compiler, so the .rc files include nothing of Windows' headers.
  find_program(ARDEL_WINDRES NAMES x86_64-w64-mingw32-windres REQUIRED)
  if(NOT CMAKE_OBJCOPY)
    find_program(CMAKE_OBJCOPY NAMES objcopy REQUIRED)
  endif()
endif()

function(ardel_add_windows_resources target rcFile)
  cmake_parse_arguments(PARSE_ARGV 2 arg "" "" "DEPENDS")
  get_filename_component(rcPath "${rcFile}" ABSOLUTE)
  if(WIN32)
    target_sources(${target} PRIVATE "${rcPath}")
    set_property(SOURCE "${rcPath}" APPEND PROPERTY COMPILE_OPTIONS --codepage=65001)
    if(arg_DEPENDS)
      set_property(SOURCE "${rcPath}" APPEND PROPERTY OBJECT_DEPENDS ${arg_DEPENDS})
    endif()
    return()
  endif()

  set(res "${CMAKE_CURRENT_BINARY_DIR}/${target}.res")
  add_custom_command(OUTPUT "${res}"
    COMMAND "${ARDEL_WINDRES}" "--preprocessor=${CMAKE_C_COMPILER}" --preprocessor-arg=-E
            --preprocessor-arg=-xc --preprocessor-arg=-DRC_INVOKED --codepage=65001
            -O res -i "${rcPath}" -o "${res}"
    DEPENDS "${rcPath}" ${arg_DEPENDS}
    COMMENT "Compiling the resources of ${target}"
    VERBATIM)
  # Listed as a source, the .res is made before the library; as a link
  # dependency, a new one relinks it, and the fresh file gets the section.
  target_sources(${target} PRIVATE "${res}")
  set_property(TARGET ${target} APPEND PROPERTY LINK_DEPENDS "${res}")
  add_custom_command(TARGET ${target} POST_BUILD
    COMMAND "${CMAKE_OBJCOPY}" --add-section ".winres=${res}" "$<TARGET_FILE:${target}>"
    VERBATIM)
endfunction()

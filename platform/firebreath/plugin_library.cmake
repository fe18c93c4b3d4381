# firebreath_add_plugin_library(NAME target LIBS static-libs...
#                               [DIRECTORY folder] [WITH_NATIVE_HOST]
#                               [APPLICATION_ID {guid} TYPE_LIBRARY_ID {guid}]
#                               [CONTROL_CLASS_ID {guid} CONTROL_MIME_TYPE type
#                                CONTROL_INTERFACE_ID {guid}]
#                               [NATIVE_HOST_NAME name EXTENSION_ID id
#                                FIREFOX_EXTENSION_ID id]):
# the plug-in library npVelkBrowserPlugin (.so on Linux, .dll on Windows)
# built from LIBS, linked whole so that nothing the framework reaches by
# name is left out, with the FireWyrm and NPAPI bindings (and on Windows
# the ActiveX control) and the entry points. It
# exports exactly the ten functions of the library (a version script on
# Linux, a .def file on Windows, hidden visibility), and the test
# <target>.exports checks its export table.
#   DIRECTORY: where it is built; by default the calling folder's build folder.
#   WITH_NATIVE_HOST: the native-messaging host is put beside it, where the
#     host looks for it.
#   APPLICATION_ID, TYPE_LIBRARY_ID: what its registration scripts' %APPID%
#     and %LIBID% stand for (registrar/module_registration.h); without them
#     the library offers no registration.
#   CONTROL_CLASS_ID, CONTROL_MIME_TYPE: the class DllGetClassObject makes
#     the ActiveX control for, and the MIME type its plug-in instances are
#     made with; without them the library offers no class.
#   CONTROL_INTERFACE_ID: the control's dual interface of the type library,
#     which the control answers as IDispatch.
#   NATIVE_HOST_NAME, EXTENSION_ID, FIREFOX_EXTENSION_ID: the
#     native-messaging host's name and the ids of the browser extension that
#     may start it, in Chromium and in Firefox, which registration registers
#     with the Chromium-based browsers and with Firefox; without them it
#     registers no host. The target <target>_identity keeps them as its
#     properties FB_NATIVE_HOST_NAME, FB_EXTENSION_ID and
#     FB_FIREFOX_EXTENSION_ID.
function(firebreath_add_plugin_library)
  cmake_parse_arguments(PARSE_ARGV 0 arg "WITH_NATIVE_HOST"
                        "NAME;DIRECTORY;APPLICATION_ID;TYPE_LIBRARY_ID;CONTROL_CLASS_ID;CONTROL_MIME_TYPE;CONTROL_INTERFACE_ID;NATIVE_HOST_NAME;EXTENSION_ID;FIREFOX_EXTENSION_ID"
                        "LIBS")
  if(NOT arg_NAME OR NOT arg_LIBS)
    message(FATAL_ERROR "firebreath_add_plugin_library needs NAME and LIBS")
  endif()
  if(NOT arg_NATIVE_HOST_NAME STREQUAL "" AND (arg_EXTENSION_ID STREQUAL "" OR arg_FIREFOX_EXTENSION_ID STREQUAL ""))
    message(FATAL_ERROR "firebreath_add_plugin_library: NATIVE_HOST_NAME needs EXTENSION_ID and FIREFOX_EXTENSION_ID")
  endif()
  if(NOT arg_DIRECTORY)
    set(arg_DIRECTORY "${CMAKE_CURRENT_BINARY_DIR}")
  endif()
  set(entry_points "${CMAKE_CURRENT_FUNCTION_LIST_DIR}/entry_points")

  # The library's own identifiers, compiled into it alone.
  add_library(${arg_NAME}_identity OBJECT "${CMAKE_CURRENT_FUNCTION_LIST_DIR}/registrar/module_identity.cpp")
  set_target_properties(${arg_NAME}_identity PROPERTIES CXX_VISIBILITY_PRESET hidden VISIBILITY_INLINES_HIDDEN ON)
  target_compile_definitions(${arg_NAME}_identity PRIVATE
    "FB_APPLICATION_ID=L\"${arg_APPLICATION_ID}\"" "FB_TYPE_LIBRARY_ID=L\"${arg_TYPE_LIBRARY_ID}\""
    "FB_CONTROL_CLASS_ID=L\"${arg_CONTROL_CLASS_ID}\"" "FB_CONTROL_MIME_TYPE=\"${arg_CONTROL_MIME_TYPE}\""
    "FB_CONTROL_INTERFACE_ID=L\"${arg_CONTROL_INTERFACE_ID}\""
    "FB_NATIVE_HOST_NAME=L\"${arg_NATIVE_HOST_NAME}\"" "FB_EXTENSION_ID=\"${arg_EXTENSION_ID}\""
    "FB_FIREFOX_EXTENSION_ID=\"${arg_FIREFOX_EXTENSION_ID}\"")
  target_link_libraries(${arg_NAME}_identity PRIVATE ardel_warnings firebreath_registrar)
  set_target_properties(${arg_NAME}_identity PROPERTIES
    FB_NATIVE_HOST_NAME "${arg_NATIVE_HOST_NAME}" FB_EXTENSION_ID "${arg_EXTENSION_ID}"
    FB_FIREFOX_EXTENSION_ID "${arg_FIREFOX_EXTENSION_ID}")

  add_library(${arg_NAME} SHARED $<TARGET_OBJECTS:firebreath_entry_points> $<TARGET_OBJECTS:${arg_NAME}_identity>)
  set_target_properties(${arg_NAME} PROPERTIES
    PREFIX "" OUTPUT_NAME npVelkBrowserPlugin
    LIBRARY_OUTPUT_DIRECTORY "${arg_DIRECTORY}" RUNTIME_OUTPUT_DIRECTORY "${arg_DIRECTORY}"
    CXX_VISIBILITY_PRESET hidden VISIBILITY_INLINES_HIDDEN ON)
  list(JOIN arg_LIBS "," whole)
  target_link_libraries(${arg_NAME} PRIVATE "$<LINK_LIBRARY:WHOLE_ARCHIVE,firebreath_firewyrm,firebreath_npapi,${whole}>"
                        firebreath firebreath_registrar win32)
  if(WIN32)
    target_link_libraries(${arg_NAME} PRIVATE firebreath_activex)
    target_sources(${arg_NAME} PRIVATE "${entry_points}/exports.def")
    set(format pe)
    set(tool "${CMAKE_OBJDUMP}")
  else()
    # The standard library's and the static libraries' symbols stay inside.
    target_link_options(${arg_NAME} PRIVATE "-Wl,--version-script=${entry_points}/exports.map")
    # clang keeps its sanitizer runtimes in the executable, so a fuzzing
    # build's library leaves their symbols to the program that loads it.
    if(NOT ARDEL_FUZZ)
      target_link_options(${arg_NAME} PRIVATE -Wl,--no-undefined)
    endif()
    set_property(TARGET ${arg_NAME} APPEND PROPERTY LINK_DEPENDS "${entry_points}/exports.map")
    set(format elf)
    set(tool "${CMAKE_NM}")
  endif()
  add_test(NAME ${arg_NAME}.exports
    COMMAND ${CMAKE_COMMAND} "-DLIBRARY=$<TARGET_FILE:${arg_NAME}>" "-DTOOL=${tool}" -DFORMAT=${format}
            -P "${entry_points}/check_exports.cmake")

  if(arg_WITH_NATIVE_HOST)
    set(host_copy "${arg_DIRECTORY}/velk_native_host${CMAKE_EXECUTABLE_SUFFIX}")
    add_custom_command(OUTPUT "${host_copy}"
      COMMAND ${CMAKE_COMMAND} -E copy "$<TARGET_FILE:velk_native_host>" "${host_copy}"
      DEPENDS velk_native_host
      COMMENT "Putting the native-messaging host beside ${arg_NAME}"
      VERBATIM)
    add_custom_target(${arg_NAME}_native_host ALL DEPENDS "${host_copy}")
  endif()
endfunction()

# cmake -DEMULATOR=a|b -DLIBRARY=npVelkBrowserPlugin.dll -DHOST_NAME=name
#       -DEXTENSION_ID=id -DFIREFOX_EXTENSION_ID=id -P regsvr32_registration.cmake
# Wine's own regsvr32 registers the built library, as an installer would;
# Wine's reg then finds the host under each Chromium-based browser and under
# Firefox, naming that browser's manifest beside the library, which names
# the host beside it and the extension that may start it. /u removes the
# keys and the manifests again.
cmake_minimum_required(VERSION 3.25)
string(REPLACE "|" ";" emulator "${EMULATOR}")

# Under Wine the Unix root is drive Z:.
function(windows_path out path)
  string(REPLACE "/" "\\" path "${path}")
  set(${out} "Z:${path}" PARENT_SCOPE)
endfunction()

get_filename_component(folder "${LIBRARY}" DIRECTORY)
windows_path(library "${LIBRARY}")
windows_path(windows_folder "${folder}")
# Each manifest: its file's name after the host's, the member naming the
# extension, the extension as named there, and the browsers' folders of
# hosts (under HKCU\Software) whose key points at it.
set(families chromium firefox)
set(chromium_ending ".json")
set(chromium_member allowed_origins)
set(chromium_extension "chrome-extension://${EXTENSION_ID}/")
set(chromium_folders "Google\\Chrome" "Chromium" "Microsoft\\Edge")
set(firefox_ending ".firefox.json")
set(firefox_member allowed_extensions)
set(firefox_extension "${FIREFOX_EXTENSION_ID}")
set(firefox_folders "Mozilla")
foreach(family IN LISTS families)
  set(${family}_keys)
  foreach(browser IN LISTS ${family}_folders)
    list(APPEND ${family}_keys "HKCU\\Software\\${browser}\\NativeMessagingHosts\\${HOST_NAME}")
  endforeach()
endforeach()

function(run_regsvr32)
  execute_process(COMMAND ${emulator} regsvr32 /s ${ARGN} "${library}"
                  RESULT_VARIABLE result OUTPUT_VARIABLE out ERROR_VARIABLE err)
  if(NOT result EQUAL 0)
    message(FATAL_ERROR "regsvr32 ${ARGN} ${library}: exit code ${result}\n${out}${err}")
  endif()
endfunction()

# The key's default value in `out`, or "(missing)".
function(default_value out key)
  execute_process(COMMAND ${emulator} reg query "${key}" /ve
                  RESULT_VARIABLE result OUTPUT_VARIABLE listing ERROR_QUIET)
  if(result EQUAL 0 AND listing MATCHES "REG_SZ[ \t]+([^\r\n]*)")
    set(${out} "${CMAKE_MATCH_1}" PARENT_SCOPE)
  else()
    set(${out} "(missing)" PARENT_SCOPE)
  endif()
endfunction()

# The manifest's member at the JSON path ARGN, or what string(JSON) says.
function(manifest_member out text)
  string(JSON value ERROR_VARIABLE error GET "${text}" ${ARGN})
  if(error)
    set(value "(${error})")
  endif()
  set(${out} "${value}" PARENT_SCOPE)
endfunction()

function(expect_equal what found expected)
  if(NOT found STREQUAL expected)
    message(SEND_ERROR "${what}: '${found}', expected '${expected}'")
  endif()
endfunction()

run_regsvr32()
foreach(family IN LISTS families)
  set(manifest "${folder}/${HOST_NAME}${${family}_ending}")
  set(windows_manifest "${windows_folder}\\${HOST_NAME}${${family}_ending}")
  foreach(key IN LISTS ${family}_keys)
    default_value(value "${key}")
    expect_equal("${key}" "${value}" "${windows_manifest}")
  endforeach()
  if(NOT EXISTS "${manifest}")
    message(SEND_ERROR "regsvr32 wrote no manifest at ${manifest}")
    continue()
  endif()
  file(READ "${manifest}" text)
  foreach(field_and_value
          "name|${HOST_NAME}" "description|Velk browser plug-in" "type|stdio"
          "path|${windows_folder}\\velk_native_host.exe")
    string(REPLACE "|" ";" field_and_value "${field_and_value}")
    list(GET field_and_value 0 field)
    list(GET field_and_value 1 expected)
    manifest_member(value "${text}" "${field}")
    expect_equal("${manifest}'s ${field}" "${value}" "${expected}")
  endforeach()
  string(JSON allowed ERROR_VARIABLE error LENGTH "${text}" ${${family}_member})
  expect_equal("${manifest}'s number of ${${family}_member}" "${allowed}" 1)
  manifest_member(extension "${text}" ${${family}_member} 0)
  expect_equal("${manifest}'s ${${family}_member}" "${extension}" "${${family}_extension}")
endforeach()

run_regsvr32(/u)
foreach(family IN LISTS families)
  foreach(key IN LISTS ${family}_keys)
    default_value(value "${key}")
    expect_equal("${key} after /u" "${value}" "(missing)")
  endforeach()
  set(manifest "${folder}/${HOST_NAME}${${family}_ending}")
  if(EXISTS "${manifest}")
    message(SEND_ERROR "regsvr32 /u left the manifest ${manifest}")
  endif()
endforeach()

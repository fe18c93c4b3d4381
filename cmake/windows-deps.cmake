# Third-party libraries of the Windows build, as tools/windows-deps installs
# them in WINDOWS_DEPS_PREFIX (see mingw-w64-x86_64.cmake), under the target
# names find_package gives on Linux, so the rest of the build is the same;
# and WINDOWS_IDL_DIR, the Windows IDL files that widl imports.

set(_deps "${WINDOWS_DEPS_PREFIX}")
foreach(_stamp iconv libxml2 boost jsoncpp googletest idl openssl gost_engine)
  if(NOT EXISTS "${_deps}/stamps/${_stamp}")
    message(FATAL_ERROR "Windows dependencies missing in '${_deps}' (${_stamp}); "
                        "build them with: tools/windows-deps ${_deps}")
  endif()
endforeach()

# _ardel_import(TARGET FILE INCLUDE_DIR [LINK libs...] [DEFINE defs...]):
# FILE a static library, or NONE for headers only.
function(_ardel_import target file include_dir)
  cmake_parse_arguments(PARSE_ARGV 3 arg "" "" "LINK;DEFINE")
  if(file STREQUAL "NONE")
    add_library(${target} INTERFACE IMPORTED)
  else()
    add_library(${target} STATIC IMPORTED)
    set_target_properties(${target} PROPERTIES IMPORTED_LOCATION "${_deps}/lib/${file}")
  endif()
  # Third-party headers are system headers: our warnings are not theirs.
  set_target_properties(${target} PROPERTIES
    INTERFACE_INCLUDE_DIRECTORIES "${include_dir}"
    INTERFACE_SYSTEM_INCLUDE_DIRECTORIES "${include_dir}"
    INTERFACE_LINK_LIBRARIES "${arg_LINK}"
    INTERFACE_COMPILE_DEFINITIONS "${arg_DEFINE}")
endfunction()

_ardel_import(Iconv::Iconv libiconv.a "${_deps}/include")
# Without LIBXML_STATIC its headers declare every function dllimport.
_ardel_import(LibXml2::LibXml2 libxml2.a "${_deps}/include/libxml2"
  LINK Iconv::Iconv ws2_32
  DEFINE LIBXML_STATIC)

# Boost has a folder of its own: it is a link to the host's Boost headers.
_ardel_import(Boost::headers NONE "${_deps}/boost/include")
_ardel_import(Boost::filesystem libboost_filesystem.a "${_deps}/boost/include"
  LINK Boost::headers bcrypt advapi32
  DEFINE BOOST_FILESYSTEM_STATIC_LINK=1 BOOST_ALL_NO_LIB)

# libcrypto's system calls: sockets, the CryptoAPI store loader, the
# console password prompt.
_ardel_import(OpenSSL::Crypto libcrypto.a "${_deps}/include" LINK ws2_32 crypt32 user32 advapi32)
# Debian's gost engine, linked in rather than loaded (ENGINE_load_gost).
_ardel_import(GostEngine::Engine libgost_engine.a "${_deps}/include" LINK OpenSSL::Crypto)

_ardel_import(JsonCpp::JsonCpp libjsoncpp.a "${_deps}/include")

_ardel_import(GTest::gtest libgtest.a "${_deps}/include")
_ardel_import(GTest::gtest_main libgtest_main.a "${_deps}/include" LINK GTest::gtest)
_ardel_import(GTest::gmock libgmock.a "${_deps}/include" LINK GTest::gtest)
_ardel_import(GTest::gmock_main libgmock_main.a "${_deps}/include" LINK GTest::gmock)

set(WINDOWS_IDL_DIR "${_deps}/idl")

unset(_deps)
unset(_stamp)

# Third-party libraries, under the same target names in both builds.

if(WIN32)
  include(${CMAKE_CURRENT_LIST_DIR}/windows-deps.cmake)
else()
  find_package(Iconv REQUIRED)
  find_package(LibXml2 REQUIRED)
  find_package(Boost REQUIRED COMPONENTS filesystem)
  find_package(GTest REQUIRED)
  find_package(jsoncpp CONFIG REQUIRED)
endif()

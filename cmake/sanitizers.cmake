# dioramix_leak_suppressions: what a program under AddressSanitizer knows of its own accord, so that it ends the same
# when a user runs it by hand as under ctest. Empty in any other build, so every program may link it.
#
# LeakSanitizer's runtime asks the program for its suppressions and its default options through weak functions that
# the program may define. This defines them from leak_suppressions.txt, the one list, and keeps the suppressions that
# matched out of what the program writes to stderr.

if(NOT CMAKE_CXX_FLAGS MATCHES "-fsanitize=[^ ]*address")
  add_library(dioramix_leak_suppressions INTERFACE)
  return()
endif()

set(suppressions_file ${CMAKE_CURRENT_LIST_DIR}/leak_suppressions.txt)
set_property(DIRECTORY ${PROJECT_SOURCE_DIR} APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${suppressions_file})
file(READ ${suppressions_file} suppressions)
set(suppressions_source ${PROJECT_BINARY_DIR}/leak_suppressions.cpp)
file(CONFIGURE OUTPUT ${suppressions_source} @ONLY CONTENT [[
// Made from leak_suppressions.txt when the build is configured.
#include <sanitizer/lsan_interface.h>

extern "C" const char* __lsan_default_suppressions() {
  return R"suppressions(@suppressions@)suppressions";
}

extern "C" const char* __lsan_default_options() { return "print_suppressions=0"; }
]])
add_library(dioramix_leak_suppressions OBJECT ${suppressions_source})

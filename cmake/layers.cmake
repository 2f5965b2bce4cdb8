# dioramix_layer(<folder> [OBJECT | SHARED | MODULE] [USES <target>...] [LINKS <target>...] [WITHOUT <subfolder>...])
#
# Makes the target dioramix_<folder> (slashes become underscores) from the sources under src/<folder>.
#   USES     layers whose headers this one and its users may include
#   LINKS    libraries that only this layer's sources use
#   WITHOUT  subfolders that are targets of their own
#
# src/ is on nobody's include path. Each layer publishes a directory that holds one link, to its own folder, so
# #include "scene/scene.h" compiles only in a target that uses the scene layer: the build enforces the layering.
function(dioramix_layer folder)
  cmake_parse_arguments(PARSE_ARGV 1 arg "OBJECT;SHARED;MODULE" "" "USES;LINKS;WITHOUT")
  string(REPLACE "/" "_" name ${folder})
  set(target dioramix_${name})
  set(directory ${PROJECT_SOURCE_DIR}/src/${folder})

  file(GLOB_RECURSE sources CONFIGURE_DEPENDS ${directory}/*.cpp)
  list(FILTER sources EXCLUDE REGEX "/main\\.cpp$")
  foreach(subfolder IN LISTS arg_WITHOUT)
    list(FILTER sources EXCLUDE REGEX "/src/${folder}/${subfolder}/")
  endforeach()
  if(NOT sources)
    set(sources ${PROJECT_BINARY_DIR}/empty.cpp)
    file(CONFIGURE OUTPUT ${sources} CONTENT "")
  endif()

  set(kind STATIC)
  foreach(option OBJECT SHARED MODULE)
    if(arg_${option})
      set(kind ${option})
    endif()
  endforeach()
  add_library(${target} ${kind} ${sources})

  set(published ${PROJECT_BINARY_DIR}/include/${name})
  cmake_path(GET folder PARENT_PATH parent)
  file(MAKE_DIRECTORY ${published}/${parent})
  file(CREATE_LINK ${directory} ${published}/${folder} SYMBOLIC)
  target_include_directories(${target} PUBLIC ${published})
  target_link_libraries(${target} PUBLIC ${arg_USES} PRIVATE ${arg_LINKS})
endfunction()

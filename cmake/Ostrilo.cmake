# Shared build rules: warnings for our own code and one library per folder.
set(OSTRILO_WARNINGS -Wall -Wextra -Wpedantic -Wshadow -Wnon-virtual-dtor -Woverloaded-virtual
    -Wno-deprecated-enum-enum-conversion)

# ostrilo_library(<target> DEPS <targets...>)
# Collects every .cpp/.h of the calling folder (and its sub-folders).
function(ostrilo_library target)
  cmake_parse_arguments(ARG "" "" "DEPS" ${ARGN})
  file(GLOB_RECURSE sources CONFIGURE_DEPENDS
       ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp ${CMAKE_CURRENT_SOURCE_DIR}/*.h)
  if(NOT sources)
    set(empty ${CMAKE_CURRENT_BINARY_DIR}/${target}_empty.cpp)
    file(WRITE ${empty} "// no sources yet\n")
    set(sources ${empty})
  endif()
  add_library(${target} STATIC ${sources})
  target_include_directories(${target} PUBLIC ${PROJECT_SOURCE_DIR})
  target_compile_options(${target} PRIVATE ${OSTRILO_WARNINGS})
  target_link_libraries(${target} PUBLIC ${ARG_DEPS})
endfunction()

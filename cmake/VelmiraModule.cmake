# velmira_module(<name> [FOLDERS folders...] [DEPS targets...] [PKG pkg-config modules...] [LIBS libraries...])
#
# One static library per folder, named velmira_<name>, built from every .cpp in the folder and its
# subfolders (a file named main.cpp is left out: it belongs to an executable). FOLDERS (relative
# to the repository root) builds one library from several folders that call each other. Sources
# are globbed so that adding a class is adding its two files. Headers are included from the
# repository root:
#   #include "platform/foundation/Console.h"
# DEPS are our own modules and pass on to whoever links this one. PKG and LIBS, the third-party
# libraries, are linked privately: a module that uses a library says so itself, and the folders
# above platform/ do not even see the libraries' include paths.
function(velmira_module name)
  cmake_parse_arguments(ARG "" "" "FOLDERS;DEPS;PKG;LIBS" ${ARGN})
  if(ARG_FOLDERS)
    set(sources)
    foreach(folder ${ARG_FOLDERS})
      file(GLOB_RECURSE found CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/${folder}/*.cpp)
      list(APPEND sources ${found})
    endforeach()
  else()
    file(GLOB_RECURSE sources CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp)
  endif()
  list(FILTER sources EXCLUDE REGEX "/main\\.cpp$")
  if(sources)
    add_library(velmira_${name} STATIC ${sources})
    set(scope PUBLIC)
  else()
    add_library(velmira_${name} INTERFACE)
    set(scope INTERFACE)
  endif()
  target_include_directories(velmira_${name} ${scope} ${PROJECT_SOURCE_DIR})
  target_compile_definitions(velmira_${name} ${scope}
    VELMIRA_RESOURCE_DIR="${VELMIRA_RESOURCE_DIR}"
    VELMIRA_SOURCE_DIR="${PROJECT_SOURCE_DIR}")
  target_link_libraries(velmira_${name} ${scope} Threads::Threads ${ARG_DEPS})
  if(sources)
    set(scope PRIVATE)
  endif()
  target_link_libraries(velmira_${name} ${scope} ${ARG_LIBS})
  foreach(pkg ${ARG_PKG})
    velmira_package(${pkg})
    string(MAKE_C_IDENTIFIER ${pkg} id)
    target_link_libraries(velmira_${name} ${scope} PkgConfig::${id})
  endforeach()
endfunction()

# velmira_package(<pkg-config module>)
#
# The imported target PkgConfig::<module as a C identifier>, found once for the whole build.
function(velmira_package pkg)
  string(MAKE_C_IDENTIFIER ${pkg} id)
  if(NOT TARGET PkgConfig::${id})
    pkg_check_modules(${id} REQUIRED IMPORTED_TARGET GLOBAL ${pkg})
  endif()
endfunction()

# velmira_tests(<folder under tests/> DEPS targets...)
#
# One GoogleTest executable per test folder, from every .cpp in it; each test is registered with
# CTest. Tests run with their working directory in the build tree.
function(velmira_tests folder)
  cmake_parse_arguments(ARG "" "" "DEPS" ${ARGN})
  file(GLOB_RECURSE sources CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/${folder}/*.cpp)
  if(NOT sources)
    return()
  endif()
  string(REPLACE "/" "_" exe test_${folder})
  add_executable(${exe} ${sources})
  target_include_directories(${exe} PRIVATE ${PROJECT_SOURCE_DIR})
  target_link_libraries(${exe} PRIVATE ${ARG_DEPS} velmira_testsupport GTest::gtest_main GTest::gmock)
  add_dependencies(${exe} velmira_resources)
  gtest_discover_tests(${exe} DISCOVERY_TIMEOUT 60 PROPERTIES LABELS ${folder})
endfunction()

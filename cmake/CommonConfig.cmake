# Project-wide compiler settings, carried by one INTERFACE target that every
# library, program and test links.
add_library(vpt_common INTERFACE)
target_compile_features(vpt_common INTERFACE cxx_std_20)
target_compile_options(vpt_common INTERFACE
  $<$<CXX_COMPILER_ID:GNU,Clang>:-Wall -Wextra -Wno-unused-parameter>)
target_compile_definitions(vpt_common INTERFACE
  QT_NO_KEYWORDS
  QT_USE_QSTRINGBUILDER)

# Every test program and what the tests load or start beside it, so that a
# build for the tests alone (scripts/sanitize.sh) need not build the rest.
add_custom_target(vpt_tests)

# vpt_add_test(NAME name SOURCES ... LIBS ...)
# One GoogleTest program per layer; run offscreen so window tests need no display.
function(vpt_add_test)
  cmake_parse_arguments(T "" "NAME" "SOURCES;LIBS" ${ARGN})
  add_executable(${T_NAME} ${T_SOURCES})
  # Test files each keep their own fixtures and constants under the same
  # names, so they are never compiled together (see scripts/sanitize.sh).
  set_target_properties(${T_NAME} PROPERTIES UNITY_BUILD OFF)
  add_dependencies(vpt_tests ${T_NAME})
  target_link_libraries(${T_NAME} PRIVATE vpt_common GTest::gtest GTest::gtest_main ${T_LIBS})
  gtest_discover_tests(${T_NAME}
    DISCOVERY_TIMEOUT 60
    PROPERTIES ENVIRONMENT "QT_QPA_PLATFORM=offscreen;VPT_APPDIR=${VPT_APPDIR}")
endfunction()

# Shared libraries loaded by path at run time carry no "lib" prefix:
# the program looks for exactly "Doderi.so", "Vozadu.so" beside itself.
function(vpt_component target)
  set_target_properties(${target} PROPERTIES
    PREFIX ""
    LIBRARY_OUTPUT_DIRECTORY ${VPT_APPDIR}
    RUNTIME_OUTPUT_DIRECTORY ${VPT_APPDIR}
    C_VISIBILITY_PRESET hidden
    CXX_VISIBILITY_PRESET hidden)
endfunction()

# Programs that belong in the application directory.
function(vpt_appdir_program target)
  set_target_properties(${target} PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${VPT_APPDIR})
endfunction()

# yol_test_header_target()
# The GoogleTest header precompiled once for every test program (parsing it took about a sixth of a test file's
# compile): the program YOLTestHeader, compiled as the test programs are, gives it to them. Test files still
# include what they use (a build with -DCMAKE_DISABLE_PRECOMPILE_HEADERS=ON compiles them without it). A compiler
# cache in CMAKE_CXX_COMPILER_LAUNCHER (ccache) caches what uses it only when told that the header's macros and
# time stamps may be left out of its key, so the test programs hand it that setting.
function(yol_test_header_target)
  if(TARGET YOLTestHeader)
    return()
  endif()
  set(source ${CMAKE_BINARY_DIR}/YOLTestHeader.cpp)
  file(CONFIGURE OUTPUT ${source} CONTENT "int main() { return 0; }\n")
  add_executable(YOLTestHeader ${source})
  target_link_libraries(YOLTestHeader PRIVATE GTest::gtest)
  target_precompile_headers(YOLTestHeader PRIVATE <gtest/gtest.h>)
endfunction()

# yol_add_tests(<name> [DIR <subfolder>] [TIMEOUT <seconds>] LIBS <targets...> [SOURCES <extra sources...>])
# Builds every tests/*.cpp of the calling folder (or of its subfolder DIR) into
# one GoogleTest program and registers its cases with CTest, each with the
# TIMEOUT (300 s by default). That folder's tests/data directory is passed to
# the program as YOL_TEST_DATA. Every test program gets the sanitizer options
# of Tools/tests/support/YOLTestSanitizerOptions.cpp and a HOME of its own
# (Tools/tests/support/YOLTestPrivateHome.cpp), and the precompiled GoogleTest
# header (yol_test_header_target).
function(yol_add_tests name)
  if(NOT YOL_TESTS)
    return()
  endif()
  cmake_parse_arguments(ARG "" "DIR;TIMEOUT" "LIBS;SOURCES" ${ARGN})
  if(NOT ARG_TIMEOUT)
    set(ARG_TIMEOUT 300)
  endif()
  set(folder ${CMAKE_CURRENT_SOURCE_DIR})
  if(ARG_DIR)
    set(folder ${CMAKE_CURRENT_SOURCE_DIR}/${ARG_DIR})
  endif()
  file(GLOB test_sources CONFIGURE_DEPENDS ${folder}/tests/*.cpp)
  if(NOT test_sources)
    return()
  endif()
  add_executable(${name} ${test_sources} ${ARG_SOURCES}
    ${PROJECT_SOURCE_DIR}/Tools/tests/support/YOLTestSanitizerOptions.cpp
    ${PROJECT_SOURCE_DIR}/Tools/tests/support/YOLTestPrivateHome.cpp)
  target_link_libraries(${name} PRIVATE ${ARG_LIBS} YOLTestSupport GTest::gtest GTest::gtest_main)
  yol_test_header_target()
  target_precompile_headers(${name} REUSE_FROM YOLTestHeader)
  if(CMAKE_CXX_COMPILER_LAUNCHER MATCHES "ccache")
    set_property(TARGET ${name} PROPERTY CXX_COMPILER_LAUNCHER
      ${CMAKE_COMMAND} -E env CCACHE_SLOPPINESS=pch_defines,time_macros ${CMAKE_CXX_COMPILER_LAUNCHER})
  endif()
  target_compile_definitions(${name} PRIVATE
    YOL_TEST_DATA="${folder}/tests/data"
    YOL_BINARY_DIR="${CMAKE_BINARY_DIR}")
  gtest_discover_tests(${name}
    WORKING_DIRECTORY ${CMAKE_CURRENT_BINARY_DIR}
    DISCOVERY_TIMEOUT 60
    PROPERTIES TIMEOUT ${ARG_TIMEOUT})
endfunction()

# yol_without_sanitizers(<target>)
# Removes the sanitizer options from a target's compile and link options, and
# the leak check's dlopen from its libraries: for helper programs that tests
# start many times, or that bring their own.
function(yol_without_sanitizers target)
  foreach(property COMPILE_OPTIONS LINK_OPTIONS LINK_LIBRARIES)
    get_target_property(options ${target} ${property})
    if(options)
      list(FILTER options EXCLUDE REGEX "sanitize|YOLTLeakCheck")
      set_target_properties(${target} PROPERTIES ${property} "${options}")
    endif()
  endforeach()
endfunction()

# yol_fuzz_libs(<name> <targets...>)
# Declares the libraries that fuzz/<name>_fuzz.cpp links, from the folder that
# owns them (folders are added before fuzz/).
function(yol_fuzz_libs name)
  set_property(GLOBAL PROPERTY YOL_FUZZ_LIBS_${name} ${ARGN})
endfunction()

# yol_bench_libs(<name> <targets...>)
# Declares the libraries that bench/<name>.cpp links beyond the common ones, from the
# folder that owns them (folders are added before bench/).
function(yol_bench_libs name)
  set_property(GLOBAL APPEND PROPERTY YOL_BENCH_LIBS_${name} ${ARGN})
endfunction()

# yol_bench_test_libs(<name> <targets...>)
# As yol_bench_libs, for a benchmark that also links libraries of the tests' support: a build without tests
# (YOL_TESTS off) has none, and leaves the benchmark out.
function(yol_bench_test_libs name)
  if(YOL_TESTS)
    yol_bench_libs(${name} ${ARGN})
  else()
    set_property(GLOBAL PROPERTY YOL_BENCH_LEFT_OUT_${name} TRUE)
  endif()
endfunction()

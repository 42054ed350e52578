# kestrolyn_area(<target> [LINKS <libs...>] [PCH <headers...>])
# Builds one static library from every .cpp under the calling folder (tests
# "*_test.cpp" and benchmarks "*_bench.cpp" excluded), one test program from the
# tests, and one benchmark program from the benchmarks. PCH names the heavy
# headers most of the area's sources include (JUCE's modules): they are compiled
# once per program into its precompiled header.
function(kestrolyn_warnings target)
  target_compile_options(${target} PRIVATE -Wall -Wextra)
  if(KESTROLYN_WERROR)
    target_compile_options(${target} PRIVATE -Werror)
  endif()
endfunction()

# In the sanitized build a float-to-integer conversion beyond the integer's
# range fails the run too, for the given targets (those that exist). Called after
# kestrolyn_area, its flags follow LIGHT_SANITIZED_TESTS' and so win over them.
function(kestrolyn_fail_on_float_cast_overflow)
  if(KESTROLYN_SANITIZE STREQUAL "address")
    foreach(target IN LISTS ARGN)
      if(TARGET ${target})
        target_compile_options(${target} PRIVATE -fsanitize=float-cast-overflow -fno-sanitize-recover=float-cast-overflow)
      endif()
    endforeach()
  endif()
endfunction()

# Test programs compile Google Test and the common standard headers once, into a
# precompiled header per program; the libraries of the areas that name heavy headers
# (JUCE's modules) compile those and the standard headers once too.
option(KESTROLYN_PRECOMPILED_HEADERS "Precompiled headers for the test programs and the JUCE-based libraries" ON)
set(KESTROLYN_STANDARD_PCH_HEADERS
  <algorithm> <array> <atomic> <cmath> <cstdint> <cstring> <filesystem> <functional>
  <map> <memory> <optional> <set> <string> <string_view> <thread> <utility> <vector>)
function(kestrolyn_pch target)
  if(KESTROLYN_PRECOMPILED_HEADERS)
    target_precompile_headers(${target} PRIVATE ${KESTROLYN_STANDARD_PCH_HEADERS} ${ARGN})
    # GCC 12 reports the standard library's own string copies as out of bounds or overflowing once its
    # headers come from a precompiled header (they are no longer system headers to the
    # check); the libraries compiled without one keep the warning.
    if(CMAKE_CXX_COMPILER_ID STREQUAL "GNU")
      target_compile_options(${target} PRIVATE -Wno-array-bounds -Wno-stringop-overflow -Wno-stringop-overread -Wno-restrict)
    endif()
  endif()
endfunction()
function(kestrolyn_test_pch target)
  kestrolyn_pch(${target} <gtest/gtest.h> ${ARGN})
endfunction()

# A tree that runs only the threaded tests (the ThreadSanitizer tree: the tests whose
# suite or name holds "Threaded") builds its test programs from the test sources that
# hold such tests, and from those that hold no test at all (fixtures and helpers).
# The test command checks that each program lists the same threaded tests as in the
# plain tree.
if(KESTROLYN_SANITIZE STREQUAL "thread")
  set(threaded_only_default ON)
else()
  set(threaded_only_default OFF)
endif()
option(KESTROLYN_THREADED_TESTS_ONLY "Test programs of the threaded tests alone" ${threaded_only_default})

# The sanitized trees compile each area's sources in batches (unity builds): the
# instrumented code of the inline functions and templates a batch shares is
# generated once. The plain tree, the one the main command builds and the test
# command tests, compiles every source alone, so it catches what a batch hides (a
# missing include). A batch holds up to eight
# sources of one folder, so a source added to one folder moves no other folder's
# batches; names at file scope (an anonymous namespace, static) are unique within
# a folder.
if(NOT KESTROLYN_SANITIZE STREQUAL "")
  set(unity_default ON)
else()
  set(unity_default OFF)
endif()
option(KESTROLYN_UNITY_BUILD "Compile each area's sources in batches of one folder" ${unity_default})
set(KESTROLYN_UNITY_BATCH 8)

# kestrolyn_unity(<target> <sources...>): batches the target's sources by folder.
# Sources matching the regular expression KESTROLYN_UNITY_ALONE (set by the area
# before kestrolyn_area) compile alone.
function(kestrolyn_unity target)
  if(NOT KESTROLYN_UNITY_BUILD)
    return()
  endif()
  set_target_properties(${target} PROPERTIES UNITY_BUILD ON UNITY_BUILD_MODE GROUP)
  # A batch includes its sources, so GCC takes their anonymous namespaces for a
  # header's and warns of every test class built on a fixture of one.
  if(CMAKE_CXX_COMPILER_ID STREQUAL "GNU")
    target_compile_options(${target} PRIVATE -Wno-subobject-linkage)
  endif()
  set(folders "")
  foreach(src IN LISTS ARGN)
    if(NOT "${KESTROLYN_UNITY_ALONE}" STREQUAL "" AND src MATCHES "${KESTROLYN_UNITY_ALONE}")
      set_source_files_properties(${src} TARGET_DIRECTORY ${target} PROPERTIES SKIP_UNITY_BUILD_INCLUSION ON)
      continue()
    endif()
    get_filename_component(folder ${src} DIRECTORY)
    file(RELATIVE_PATH folder ${CMAKE_CURRENT_SOURCE_DIR} ${folder})
    string(MAKE_C_IDENTIFIER "${folder}" key)
    if(NOT DEFINED count_${key})
      set(count_${key} 0)
    endif()
    math(EXPR batch "${count_${key}} / ${KESTROLYN_UNITY_BATCH}")
    math(EXPR count_${key} "${count_${key}} + 1")
    set_source_files_properties(${src} TARGET_DIRECTORY ${target} PROPERTIES UNITY_GROUP "${key}_${batch}")
  endforeach()
endfunction()

# kestrolyn_threaded_test_sources(<list variable>): keeps the sources above.
function(kestrolyn_threaded_test_sources sources_variable)
  set(kept "")
  foreach(src IN LISTS ${sources_variable})
    file(STRINGS ${src} declarations REGEX "^(TEST|TEST_F|TEST_P|TYPED_TEST|TYPED_TEST_P|INSTANTIATE_TEST_SUITE_P)\\(")
    if(NOT declarations OR declarations MATCHES "Threaded")
      list(APPEND kept ${src})
    endif()
  endforeach()
  set(${sources_variable} ${kept} PARENT_SCOPE)
endfunction()

# The paths a test or benchmark program reads (in the checkout or the build tree)
# go into a header of its own, "TestPaths.h", which only the sources naming one
# include: compile commands then read alike in every checkout and a compiler
# cache serves them all. Arguments: the target, then NAME VALUE pairs (values may
# hold generator expressions, evaluated for the target).
function(kestrolyn_test_paths target)
  get_target_property(dir ${target} KESTROLYN_TEST_PATHS_DIR)
  if(NOT dir)
    set(dir ${CMAKE_CURRENT_BINARY_DIR}/${target}_paths)
    set_target_properties(${target} PROPERTIES KESTROLYN_TEST_PATHS_DIR ${dir})
    target_include_directories(${target} PRIVATE ${dir})
    file(GENERATE OUTPUT ${dir}/TestPaths.h
         CONTENT "#pragma once\n$<JOIN:$<TARGET_GENEX_EVAL:${target},$<TARGET_PROPERTY:${target},KESTROLYN_TEST_PATHS>>,\n>\n")
  endif()
  set(pairs ${ARGN})
  while(pairs)
    list(POP_FRONT pairs name value)
    set_property(TARGET ${target} APPEND PROPERTY KESTROLYN_TEST_PATHS "#define ${name} \"${value}\"")
  endwhile()
endfunction()

# kestrolyn_editor_rows_program(<target> <source> LINKS <libs...>)
# A test program of the hostile-number rows over an editor a controller builds
# from the built bundle's resources: the source beside the GUI test
# environment, with the case limits' counting operator new its links bring.
# As the table's programs, the sanitized tree's checks of undefined behaviour
# stay in the libraries under test, and float-to-integer overflows fail here too.
function(kestrolyn_editor_rows_program target source)
  cmake_parse_arguments(ROWS "" "" "LINKS" ${ARGN})
  add_executable(${target} ${source}
    # The widgets' menus and windows open on an X server of the program's own.
    "${PROJECT_SOURCE_DIR}/duvezezorizido/src/DeclarativeUI/GuiTestEnvironment_test.cpp")
  target_link_libraries(${target} PRIVATE ${ROWS_LINKS} GTest::gtest kestrolyn_test_main)
  kestrolyn_test_paths(${target} KESTROLYN_BINARY_DIR "${PROJECT_BINARY_DIR}")
  kestrolyn_warnings(${target})
  kestrolyn_test_pch(${target} <juce_gui_basics/juce_gui_basics.h>)
  add_dependencies(${target} kestrolynProcessor bundle_resources)
  gtest_discover_tests(${target} DISCOVERY_MODE PRE_TEST
                       WORKING_DIRECTORY ${CMAKE_CURRENT_BINARY_DIR}
                       PROPERTIES ENVIRONMENT "KESTROLYN_DATA_ROOT=${CMAKE_CURRENT_BINARY_DIR}/test-data-root")
  if(KESTROLYN_SANITIZE STREQUAL "address")
    target_compile_options(${target} PRIVATE -fno-sanitize=undefined)
  endif()
  kestrolyn_fail_on_float_cast_overflow(${target})
endfunction()

# With LIGHT_SANITIZED_TESTS, the AddressSanitizer tree compiles the area's test
# sources unoptimised and without UndefinedBehaviorSanitizer's checks, which
# together take more than half of their compile time: the area's library keeps
# both sanitizers and its optimisation (kestrolyn_fail_on_float_cast_overflow,
# called after, turns that one check back on). TEST_EXCLUDE names regular
# expressions of test sources that the area's test program leaves out: they
# build into test programs of their own, which the area's file declares.
function(kestrolyn_area target)
  cmake_parse_arguments(AREA "LIGHT_SANITIZED_TESTS" "" "LINKS;TEST_LINKS;PCH;TEST_EXCLUDE" ${ARGN})
  file(GLOB_RECURSE all_sources CONFIGURE_DEPENDS
       ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp ${CMAKE_CURRENT_SOURCE_DIR}/*.c)
  set(lib_sources "")
  set(test_sources "")
  set(bench_sources "")
  foreach(src IN LISTS all_sources)
    if(src MATCHES "/tools/" OR src MATCHES "/testdata/" OR src MATCHES "/hosttests/" OR src MATCHES "/testmain/")
      # generators, fixtures, host tests and the tests' main build on their own
    elseif(src MATCHES "_test\\.cpp$")
      set(excluded FALSE)
      foreach(pattern IN LISTS AREA_TEST_EXCLUDE)
        if(src MATCHES "${pattern}")
          set(excluded TRUE)
        endif()
      endforeach()
      if(NOT excluded)
        list(APPEND test_sources ${src})
      endif()
    elseif(src MATCHES "_bench\\.cpp$")
      list(APPEND bench_sources ${src})
    else()
      list(APPEND lib_sources ${src})
    endif()
  endforeach()

  if(lib_sources)
    add_library(${target} STATIC ${lib_sources})
    target_include_directories(${target} PUBLIC ${PROJECT_SOURCE_DIR})
    target_link_libraries(${target} PUBLIC ${AREA_LINKS})
    kestrolyn_warnings(${target})
    if(AREA_PCH)
      kestrolyn_pch(${target} ${AREA_PCH})
    endif()
    kestrolyn_unity(${target} ${lib_sources})
  else()
    add_library(${target} INTERFACE)
    target_include_directories(${target} INTERFACE ${PROJECT_SOURCE_DIR})
    target_link_libraries(${target} INTERFACE ${AREA_LINKS})
  endif()

  if(KESTROLYN_THREADED_TESTS_ONLY)
    kestrolyn_threaded_test_sources(test_sources)
  endif()
  if(KESTROLYN_TESTS AND test_sources)
    add_executable(${target}_tests ${test_sources})
    target_link_libraries(${target}_tests PRIVATE ${target} ${AREA_TEST_LINKS} GTest::gtest GTest::gmock kestrolyn_test_main)
    kestrolyn_test_paths(${target}_tests KESTROLYN_TEST_DATA_DIR "${CMAKE_CURRENT_SOURCE_DIR}/testdata"
                         KESTROLYN_BINARY_DIR "${PROJECT_BINARY_DIR}" KESTROLYN_SOURCE_DIR "${PROJECT_SOURCE_DIR}")
    kestrolyn_warnings(${target}_tests)
    kestrolyn_test_pch(${target}_tests ${AREA_PCH})
    kestrolyn_unity(${target}_tests ${test_sources})
    if(AREA_LIGHT_SANITIZED_TESTS AND KESTROLYN_SANITIZE STREQUAL "address")
      target_compile_options(${target}_tests PRIVATE -fno-sanitize=undefined -O0)
    endif()
    gtest_discover_tests(${target}_tests DISCOVERY_MODE PRE_TEST
                         WORKING_DIRECTORY ${CMAKE_CURRENT_BINARY_DIR}
                         PROPERTIES ENVIRONMENT "KESTROLYN_DATA_ROOT=${CMAKE_CURRENT_BINARY_DIR}/test-data-root")
  endif()

  if(KESTROLYN_BENCHMARKS AND bench_sources)
    add_executable(${target}_bench ${bench_sources})
    target_link_libraries(${target}_bench PRIVATE ${target} benchmark::benchmark benchmark::benchmark_main)
    kestrolyn_warnings(${target}_bench)
  endif()
endfunction()

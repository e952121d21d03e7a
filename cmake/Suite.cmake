# Helpers shared by every folder: unit tests run in their own temporary home, benchmarks, fuzz targets.

# Heavy end-to-end tests (label e2e: an X server, the studio, the game) hold this lock, so that `ctest -j`
# never runs two at once; each of them waits on events with generous bounds (tests/e2e/wait_end.sh).
set(SUITE_E2E_LOCK xserver_heavy)

# suite_test(NAME name SOURCES a.cpp ... LIBS lib ... [ENV VAR=value ...] [LABELS label ...])
# Builds a GoogleTest executable and registers it with CTest. Each run gets fresh HOME, TMPDIR and
# XDG folders, Qt's offscreen platform and SDL's dummy audio driver (tests/run-isolated.sh).
function(suite_test)
  cmake_parse_arguments(T "" "NAME;TIMEOUT" "SOURCES;LIBS;ENV;LABELS" ${ARGN})
  add_executable(${T_NAME} ${T_SOURCES})
  target_link_libraries(${T_NAME} PRIVATE ${T_LIBS} GTest::gtest_main GTest::gmock)
  target_compile_definitions(${T_NAME} PRIVATE
    SUITE_SOURCE_DIR="${PROJECT_SOURCE_DIR}"
    SUITE_BINARY_DIR="${CMAKE_BINARY_DIR}"
    SUITE_FIXTURES_DIR="${SUITE_FIXTURES_DIR}"
    SUITE_DIST_DIR="${SUITE_DIST_DIR}"
    SUITE_SCREENSHOT_DIR="${SUITE_SCREENSHOT_DIR}")
  add_test(NAME ${T_NAME}
           COMMAND ${PROJECT_SOURCE_DIR}/tests/run-isolated.sh $<TARGET_FILE:${T_NAME}>)
  if(NOT T_TIMEOUT)
    set(T_TIMEOUT 300)
  endif()
  set_tests_properties(${T_NAME} PROPERTIES TIMEOUT ${T_TIMEOUT} ENVIRONMENT "${T_ENV}")
  if(T_LABELS)
    set_tests_properties(${T_NAME} PROPERTIES LABELS "${T_LABELS}")
  endif()
  if("e2e" IN_LIST T_LABELS)
    set_tests_properties(${T_NAME} PROPERTIES RESOURCE_LOCK ${SUITE_E2E_LOCK})
  endif()
endfunction()

# suite_bench(NAME name SOURCES a.cpp ... LIBS lib ...): a Google Benchmark executable, run by `make bench`.
function(suite_bench)
  cmake_parse_arguments(B "" "NAME" "SOURCES;LIBS" ${ARGN})
  add_executable(${B_NAME} ${B_SOURCES})
  target_link_libraries(${B_NAME} PRIVATE ${B_LIBS} benchmark::benchmark)
  set_target_properties(${B_NAME} PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/bench)
  target_compile_definitions(${B_NAME} PRIVATE
    SUITE_SOURCE_DIR="${PROJECT_SOURCE_DIR}"
    SUITE_BINARY_DIR="${CMAKE_BINARY_DIR}"
    SUITE_FIXTURES_DIR="${SUITE_FIXTURES_DIR}"
    SUITE_DIST_DIR="${SUITE_DIST_DIR}")
  set_property(GLOBAL APPEND PROPERTY SUITE_BENCHES ${B_NAME})
endfunction()

# suite_fuzz(NAME name SOURCES a.cpp ... LIBS lib ...): a libFuzzer target, run by `make fuzz`.
function(suite_fuzz)
  cmake_parse_arguments(F "" "NAME" "SOURCES;LIBS" ${ARGN})
  add_executable(${F_NAME} ${F_SOURCES})
  target_compile_options(${F_NAME} PRIVATE -fsanitize=fuzzer,address,undefined)
  target_link_options(${F_NAME} PRIVATE -fsanitize=fuzzer,address,undefined)
  target_link_libraries(${F_NAME} PRIVATE ${F_LIBS})
  set_target_properties(${F_NAME} PROPERTIES OUTPUT_NAME fuzz_${F_NAME} RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/fuzz)
  set_property(GLOBAL APPEND PROPERTY SUITE_FUZZERS ${F_NAME})
endfunction()

# suite_test_folder(LIBS lib ...): every `<name>_test.cpp` in the calling folder becomes test <name>_test
# linked with LIBS, unless `<name>_test.cmake` exists there, which then builds that test itself.
# Every other `*.cmake` file in the folder is included too (helpers, plug-ins, data the tests need).
function(suite_test_folder)
  cmake_parse_arguments(F "" "" "LIBS" ${ARGN})
  file(GLOB sources CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*_test.cpp)
  foreach(src ${sources})
    get_filename_component(stem ${src} NAME_WE)
    if(NOT EXISTS ${CMAKE_CURRENT_SOURCE_DIR}/${stem}.cmake)
      suite_test(NAME ${stem} SOURCES ${src} LIBS ${F_LIBS})
    endif()
  endforeach()
  file(GLOB extras CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cmake)
  foreach(extra ${extras})
    include(${extra})
  endforeach()
endfunction()

# suite_include_cmake_files(): includes every `*.cmake` file of the calling folder (bench/, fuzz/).
macro(suite_include_cmake_files)
  file(GLOB _suite_extras CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cmake)
  foreach(_suite_extra ${_suite_extras})
    include(${_suite_extra})
  endforeach()
endmacro()

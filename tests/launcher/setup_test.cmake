# setup.exe against stand-in games: one that needs a library no system has (built here without a run path,
# so the loader cannot find it), the game of the build, and a file that is no program.
file(WRITE ${CMAKE_CURRENT_BINARY_DIR}/probe_lib.c "int suite_absent_probe(void) { return 7; }\n")
file(WRITE ${CMAKE_CURRENT_BINARY_DIR}/probe_game.c
     "int suite_absent_probe(void);\nint main(void) { return suite_absent_probe() == 7 ? 0 : 1; }\n")
add_library(setup_probe_lib SHARED ${CMAKE_CURRENT_BINARY_DIR}/probe_lib.c)
set_target_properties(setup_probe_lib PROPERTIES OUTPUT_NAME suite_absent_probe SOVERSION 1
                      LIBRARY_OUTPUT_DIRECTORY ${CMAKE_CURRENT_BINARY_DIR}/probe_lib)
add_executable(setup_probe_game ${CMAKE_CURRENT_BINARY_DIR}/probe_game.c)
target_link_libraries(setup_probe_game PRIVATE setup_probe_lib)
set_target_properties(setup_probe_game PROPERTIES SKIP_BUILD_RPATH ON OUTPUT_NAME game.exe
                      RUNTIME_OUTPUT_DIRECTORY ${CMAKE_CURRENT_BINARY_DIR}/probe_game)
suite_test(NAME setup_test SOURCES ${CMAKE_CURRENT_LIST_DIR}/setup_test.cpp LIBS setup_libtable)
target_compile_definitions(setup_test PRIVATE SETUP_FILE="$<TARGET_FILE:setup_exe>"
                           PROBE_GAME_FILE="$<TARGET_FILE:setup_probe_game>" GAME_FILE="${SUITE_DIST_DIR}/game.exe")
add_dependencies(setup_test setup_exe setup_probe_game)
if(TARGET game)
  add_dependencies(setup_test game)
endif()

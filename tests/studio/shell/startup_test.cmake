# The program itself as a process: it needs Crafton and the codec library built.
suite_test(NAME startup_test SOURCES ${CMAKE_CURRENT_LIST_DIR}/startup_test.cpp LIBS ${STUDIO_SHELL_TEST_LIBS})
add_dependencies(startup_test Crafton)

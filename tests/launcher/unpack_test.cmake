# The package pass test also reads the built libraries to check that no marker text ended up in them.
suite_test(NAME unpack_test SOURCES ${CMAKE_CURRENT_LIST_DIR}/unpack_test.cpp LIBS launcher_core)
target_compile_definitions(unpack_test PRIVATE LAUNCHER_CORE_FILE="$<TARGET_FILE:launcher_core>"
                           SUITE_SHARED_FILE="$<TARGET_FILE:suite_shared>")

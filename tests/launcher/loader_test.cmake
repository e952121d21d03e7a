# The launcher's run in-process (boxes caught by the hooks) and the built `loader` as a program.
suite_test(NAME loader_test SOURCES ${CMAKE_CURRENT_LIST_DIR}/loader_test.cpp LIBS launcher_app)
target_compile_definitions(loader_test PRIVATE LOADER_FILE="$<TARGET_FILE:loader>"
                           LOADER_DAT_FILE="${SUITE_DIST_DIR}/loader.dat" MKPACKAGE_FILE="$<TARGET_FILE:mkpackage>")
add_dependencies(loader_test loader mkpackage)

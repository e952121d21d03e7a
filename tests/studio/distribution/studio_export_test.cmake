# The export test runs with the full-disk shim preloaded: a small library that lets the test fail writes
# with ENOSPC beyond a budget of bytes (it changes nothing until the test arms it). Built without the
# sanitizers, which are told not to insist on coming first.
add_library(enospc_shim MODULE ${CMAKE_CURRENT_LIST_DIR}/enospc_shim.c)
target_compile_options(enospc_shim PRIVATE -fno-sanitize=all)
target_link_options(enospc_shim PRIVATE -fno-sanitize=all)
target_link_libraries(enospc_shim PRIVATE ${CMAKE_DL_LIBS})
suite_test(NAME studio_export_test SOURCES ${CMAKE_CURRENT_LIST_DIR}/studio_export_test.cpp LIBS studio_distribution
           ENV "LD_PRELOAD=$<TARGET_FILE:enospc_shim>" "ASAN_OPTIONS=verify_asan_link_order=0")
add_dependencies(studio_export_test enospc_shim)

# Byte layouts written by the pack tools, checked by running the built mkpack, mkimg and fontgen.
if(TARGET mkpack AND TARGET mkimg AND TARGET fontgen)
  suite_test(NAME packtools_test SOURCES ${CMAKE_CURRENT_LIST_DIR}/packtools_test.cpp LIBS Qt6::Gui)
  add_dependencies(packtools_test mkpack mkimg fontgen)
  target_compile_definitions(packtools_test PRIVATE
    MKPACK_EXE="$<TARGET_FILE:mkpack>" MKIMG_EXE="$<TARGET_FILE:mkimg>"
    FONTGEN_EXE="$<TARGET_FILE:fontgen>")
endif()

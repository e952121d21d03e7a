# The shell test loads a stand-in "fbmouse.dll" built here, and a broken one without fbmouse_init.
foreach(variant full noinit)
  add_library(fbmouse_test_${variant} MODULE ${CMAKE_CURRENT_LIST_DIR}/shell_fbmouse_plugin.cpp)
  set_target_properties(fbmouse_test_${variant} PROPERTIES PREFIX "" OUTPUT_NAME "fbmouse" SUFFIX ".dll"
                        LIBRARY_OUTPUT_DIRECTORY ${CMAKE_CURRENT_BINARY_DIR}/fbmouse_${variant})
endforeach()
target_compile_definitions(fbmouse_test_noinit PRIVATE FBMOUSE_WITHOUT_INIT)

suite_test(NAME shell_test SOURCES ${CMAKE_CURRENT_LIST_DIR}/shell_test.cpp LIBS gamecore)
add_dependencies(shell_test fbmouse_test_full fbmouse_test_noinit)
target_compile_definitions(shell_test PRIVATE
  FBMOUSE_FULL_DIR="${CMAKE_CURRENT_BINARY_DIR}/fbmouse_full"
  FBMOUSE_NOINIT_DIR="${CMAKE_CURRENT_BINARY_DIR}/fbmouse_noinit")

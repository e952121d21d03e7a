# Printing and the wallpaper load and save pictures through the built "Pixolan.dll".
suite_test(NAME print_test SOURCES ${CMAKE_CURRENT_LIST_DIR}/print_test.cpp LIBS gamecore)
if(TARGET pixolan)
  add_dependencies(print_test pixolan)
endif()

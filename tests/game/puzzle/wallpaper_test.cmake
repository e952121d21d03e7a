# Printing and the wallpaper load and save pictures through the built "Pixolan.dll".
suite_test(NAME wallpaper_test SOURCES ${CMAKE_CURRENT_LIST_DIR}/wallpaper_test.cpp LIBS gamecore)
if(TARGET pixolan)
  add_dependencies(wallpaper_test pixolan)
endif()

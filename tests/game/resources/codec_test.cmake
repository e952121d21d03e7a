# The game's codec interface needs the built "Pixolan.dll" beside the other programs.
suite_test(NAME codec_test SOURCES ${CMAKE_CURRENT_LIST_DIR}/codec_test.cpp LIBS gamecore)
if(TARGET pixolan)
  add_dependencies(codec_test pixolan)
endif()

# Packed and plain JPEG pictures through the built "Pixolan.dll", loaded by path from the dist folder.
suite_test(NAME img_jpg_test SOURCES ${CMAKE_CURRENT_LIST_DIR}/img_jpg_test.cpp LIBS gamecore)
if(TARGET pixolan)
  add_dependencies(img_jpg_test pixolan)
endif()

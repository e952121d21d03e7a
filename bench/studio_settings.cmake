# The settings: painting the picture preview of a 12-megapixel picture with its piece grid or tiles.
if(TARGET studio_settings)
  suite_bench(NAME studio_settings_bench SOURCES ${CMAKE_CURRENT_LIST_DIR}/studio_settings_bench.cpp LIBS studio_settings)
endif()

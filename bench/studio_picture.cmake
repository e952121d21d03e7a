# The studio's picture toolkit: blur cost against the radius, compositing of opaque and translucent sources.
if(TARGET studio_projects)
  suite_bench(NAME studio_picture_bench SOURCES ${CMAKE_CURRENT_LIST_DIR}/studio_picture_bench.cpp LIBS studio_projects)
endif()

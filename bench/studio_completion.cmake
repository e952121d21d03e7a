# The completion preview: building its canvas from a 12 MP picture (the preview's own source, so the bench
# needs the picture toolkit only, not the shell).
if(TARGET studio_projects)
  suite_bench(NAME studio_completion_bench
              SOURCES ${CMAKE_CURRENT_LIST_DIR}/studio_completion_bench.cpp ${PROJECT_SOURCE_DIR}/studio/completion/preview.cpp
              LIBS studio_projects)
endif()

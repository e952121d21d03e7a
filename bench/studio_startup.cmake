# Start-up of the studio: from process start to its home page painted.
if(TARGET Crafton)
  suite_bench(NAME studio_startup_bench SOURCES ${CMAKE_CURRENT_LIST_DIR}/studio_startup_bench.cpp LIBS)
  add_dependencies(studio_startup_bench Crafton)
endif()

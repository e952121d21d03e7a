# The project list page: showing 300 saved projects, and scrolling that list by one row.
if(TARGET studio_projlist)
  suite_bench(NAME studio_projlist_bench SOURCES ${CMAKE_CURRENT_LIST_DIR}/studio_projlist_bench.cpp
              LIBS studio_projlist studio_shell)
endif()

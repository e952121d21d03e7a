# Cutting puzzles: an 800 x 600 picture at difficulties 0, 4 and 9 with curve 5, and 1600 x 1200 at 9.
if(TARGET gamecore)
  suite_bench(NAME cut_bench SOURCES ${CMAKE_CURRENT_LIST_DIR}/cut_bench.cpp LIBS gamecore)
endif()

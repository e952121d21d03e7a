# Puzzle play benchmarks: a full redraw of the play room's pieces and one frame of dragging a group.
if(TARGET gamecore)
  suite_bench(NAME play_bench SOURCES ${CMAKE_CURRENT_LIST_DIR}/play_bench.cpp LIBS gamecore)
endif()

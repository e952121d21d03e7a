# Tile Shuffle drawing: the frames of one slide on a 4 x 4 board.
if(TARGET tilescore)
  suite_bench(NAME tiles_bench SOURCES ${CMAKE_CURRENT_LIST_DIR}/tiles_bench.cpp LIBS tilescore)
endif()

# Pair Match drawing: the frames of card flips on the largest board.
if(TARGET pairscore)
  suite_bench(NAME pairs_bench SOURCES ${CMAKE_CURRENT_LIST_DIR}/pairs_bench.cpp LIBS pairscore)
endif()

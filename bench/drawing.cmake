# Drawing benchmarks: full-screen compositing, the shadow blur, the clip-grid flush.
if(TARGET gamecore)
  suite_bench(NAME drawing_bench SOURCES ${CMAKE_CURRENT_LIST_DIR}/drawing_bench.cpp LIBS gamecore)
endif()

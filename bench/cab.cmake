# Expanding a 50 MB MSZIP cabinet (made with gcab at start) with the launcher's engine next to cabextract.
if(TARGET launcher_core)
  suite_bench(NAME cab_bench SOURCES ${CMAKE_CURRENT_LIST_DIR}/cab_bench.cpp LIBS launcher_core)
endif()

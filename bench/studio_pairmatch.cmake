# Pair Match: adding 50 card pictures of 12 megapixels each (digest, copy, thumbnail).
if(TARGET studio_pairmatch)
  suite_bench(NAME studio_pairmatch_bench SOURCES ${CMAKE_CURRENT_LIST_DIR}/studio_pairmatch_bench.cpp LIBS studio_pairmatch)
  if(TARGET pixolan)
    add_dependencies(studio_pairmatch_bench pixolan)
  endif()
endif()

# A long scripted editing session in the real studio (offscreen), watching resident memory and the heap.
if(TARGET studio_shell AND TARGET pixolan)
  suite_bench(NAME studio_soak_bench SOURCES ${CMAKE_CURRENT_LIST_DIR}/studio_soak_bench.cpp LIBS studio_shell)
  foreach(dep pixolan loader jp_cab)
    if(TARGET ${dep})
      add_dependencies(studio_soak_bench ${dep})
    endif()
  endforeach()
endif()

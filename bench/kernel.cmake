# Idle cost of the game's main loop: CPU time per second of a running game that has nothing to draw.
if(TARGET game AND TARGET pixolan AND TARGET data_pack)
  suite_bench(NAME kernel_bench SOURCES ${CMAKE_CURRENT_SOURCE_DIR}/kernel_bench.cpp LIBS)
  add_dependencies(kernel_bench game pixolan data_pack)
  if(TARGET tiles)
    add_dependencies(kernel_bench tiles)
  endif()
endif()

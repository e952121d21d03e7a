# Needs the built data pack and codec library beside the game.
suite_test(NAME playroom_test SOURCES ${CMAKE_CURRENT_LIST_DIR}/playroom_test.cpp LIBS gamecore)
foreach(dep pixolan data_pack)
  if(TARGET ${dep})
    add_dependencies(playroom_test ${dep})
  endif()
endforeach()

# Needs the built data pack and codec library beside the game.
suite_test(NAME picwin_test SOURCES ${CMAKE_CURRENT_LIST_DIR}/picwin_test.cpp LIBS gamecore)
foreach(dep pixolan data_pack)
  if(TARGET ${dep})
    add_dependencies(picwin_test ${dep})
  endif()
endforeach()

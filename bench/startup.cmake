# Start-up of the finished game: from process start to the first frame of a difficulty-9 game.
if(TARGET game)
  suite_bench(NAME startup_bench SOURCES ${CMAKE_CURRENT_LIST_DIR}/startup_bench.cpp LIBS libjpeg-turbo::turbojpeg)
  foreach(dep game tiles pairs pixolan data_pack)
    if(TARGET ${dep})
      add_dependencies(startup_bench ${dep})
    endif()
  endforeach()
endif()

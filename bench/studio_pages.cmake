# The studio window at work: opening saved projects, page changes, the Pair Match card page, picture insert.
if(TARGET studio_pairmatch)
  suite_bench(NAME studio_pages_bench SOURCES ${CMAKE_CURRENT_LIST_DIR}/studio_pages_bench.cpp
              LIBS studio_pairmatch libjpeg-turbo::turbojpeg)
  foreach(dep pixolan Crafton)
    if(TARGET ${dep})
      add_dependencies(studio_pages_bench ${dep})
    endif()
  endforeach()
endif()

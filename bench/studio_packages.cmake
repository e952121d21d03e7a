# The e-mail attachment and the test play package, beside the Export benchmark (jp.cab comes with the full build).
if(TARGET studio_email AND TARGET studio_pairmatch AND TARGET studio_distribution)
  suite_bench(NAME studio_packages_bench SOURCES ${CMAKE_CURRENT_LIST_DIR}/studio_packages_bench.cpp
              LIBS studio_email studio_pairmatch libjpeg-turbo::turbojpeg)
  foreach(dep pixolan loader)
    if(TARGET ${dep})
      add_dependencies(studio_packages_bench ${dep})
    endif()
  endforeach()
endif()

# The launcher from its start to the moment "game.exe" starts, for a package with a 12-megapixel JPEG and
# the real "jp.cab", next to the same unpack done by cabextract plus a plain copy of the picture; and
# setup.exe's library check of the built game.
if(TARGET launcher_app)
  suite_bench(NAME loader_bench SOURCES ${CMAKE_CURRENT_LIST_DIR}/loader_bench.cpp
              LIBS launcher_app libjpeg-turbo::turbojpeg)
  add_dependencies(loader_bench loader setup_exe)
  target_compile_definitions(loader_bench PRIVATE SETUP_FILE="$<TARGET_FILE:setup_exe>")
  foreach(dep game pixolan)
    if(TARGET ${dep})
      add_dependencies(loader_bench ${dep})
    endif()
  endforeach()
endif()

# The game cabinets in the studio folder, one per game program that suite_game_program registered ("jp.cab",
# "scramble.cab", "memory.cab"): "game.exe", "data.pck", "Pixolan.dll", "libturbojpeg.so.0" (the codec
# library's, found through its RPATH $ORIGIN) and "setup.exe", packed with MSZIP by gcab under their plain
# names. Built only once all producers exist. install.cmake (included after this
# step) installs every cabinet listed in SUITE_GAME_CAB_FILES.
get_property(SUITE_GAME_CABS GLOBAL PROPERTY SUITE_GAME_CABS)
set(SUITE_GAME_CAB_FILES "")
if(SUITE_GAME_CABS AND TARGET data_pack AND TARGET pixolan AND TARGET setup_exe)
  find_program(SUITE_GCAB gcab REQUIRED)
  foreach(entry ${SUITE_GAME_CABS})
    string(REPLACE ":" ";" entry "${entry}")
    list(GET entry 0 program)
    list(GET entry 1 cab)
    string(REGEX REPLACE "\\.cab$" "_cab" cab_target "${cab}")
    set(cab_file ${SUITE_DIST_DIR}/${cab})
    add_custom_command(OUTPUT ${cab_file}
      COMMAND ${CMAKE_COMMAND} -E rm -f ${cab_file}
      COMMAND ${SUITE_GCAB} -c -n -z ${cab_file} $<TARGET_FILE:${program}> data.pck Pixolan.dll
              libturbojpeg.so.0 $<TARGET_FILE:setup_exe>
      WORKING_DIRECTORY ${SUITE_DIST_DIR}
      DEPENDS ${program} pixolan data_pack setup_exe ${SUITE_DIST_DIR}/data.pck
              ${SUITE_DIST_DIR}/libturbojpeg.so.0
      COMMENT "gcab ${cab}" VERBATIM)
    add_custom_target(${cab_target} ALL DEPENDS ${cab_file})
    list(APPEND SUITE_GAME_CAB_FILES ${cab_file})
  endforeach()
endif()

# The launcher's tests expand the real jigsaw cabinet when it is built.
if(TARGET jp_cab)
  if(TARGET loader_bench)
    add_dependencies(loader_bench jp_cab)
  endif()
  foreach(test unpack_test loader_test)
    if(TARGET ${test})
      add_dependencies(${test} jp_cab)
      target_compile_definitions(${test} PRIVATE SUITE_JP_CAB_BUILT=1)
    endif()
  endforeach()
endif()

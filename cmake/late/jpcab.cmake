# The jigsaw game's cabinet "jp.cab" in the studio folder: "game.exe", "data.pck", "Pixolan.dll",
# "libturbojpeg.so.0" (the codec library's, found through its RPATH $ORIGIN) and "setup.exe", packed with
# MSZIP by gcab under their plain names. Built only once all producers exist.
if(TARGET game AND TARGET data_pack AND TARGET pixolan AND TARGET setup_exe)
  find_program(SUITE_GCAB gcab REQUIRED)
  set(JP_CAB ${SUITE_DIST_DIR}/jp.cab)
  add_custom_command(OUTPUT ${JP_CAB}
    COMMAND ${CMAKE_COMMAND} -E rm -f ${JP_CAB}
    COMMAND ${SUITE_GCAB} -c -n -z ${JP_CAB} game.exe data.pck Pixolan.dll libturbojpeg.so.0 $<TARGET_FILE:setup_exe>
    WORKING_DIRECTORY ${SUITE_DIST_DIR}
    DEPENDS game pixolan data_pack setup_exe ${SUITE_DIST_DIR}/data.pck ${SUITE_DIST_DIR}/libturbojpeg.so.0
    COMMENT "gcab jp.cab" VERBATIM)
  add_custom_target(jp_cab ALL DEPENDS ${JP_CAB})
  # The launcher's tests expand the real game cabinet when it is built.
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

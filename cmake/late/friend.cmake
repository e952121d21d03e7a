# The programs a friend runs from a game cabinet (and the launcher before them) need nothing beyond the
# desktop baseline: static libstdc++ and libgcc, no glibc symbol newer than 2.35, and what the baseline
# lacks (libturbojpeg, for the codec library) carried beside them and found through RPATH $ORIGIN.
# Every game program is listed by suite_game_program (game/CMakeLists.txt).
get_property(SUITE_FRIEND_PROGRAMS GLOBAL PROPERTY SUITE_FRIEND_PROGRAMS)
list(APPEND SUITE_FRIEND_PROGRAMS loader setup_exe pixolan)
foreach(program ${SUITE_FRIEND_PROGRAMS})
  if(TARGET ${program})
    suite_friend_program(${program})
  endif()
endforeach()
if(TARGET pixolan)
  # The real file behind the link name, under the name the codec library asks for.
  get_target_property(SUITE_TURBOJPEG_FILE libjpeg-turbo::turbojpeg IMPORTED_LOCATION_RELEASE)
  if(NOT SUITE_TURBOJPEG_FILE)
    get_target_property(SUITE_TURBOJPEG_FILE libjpeg-turbo::turbojpeg LOCATION)
  endif()
  get_filename_component(SUITE_TURBOJPEG_FILE ${SUITE_TURBOJPEG_FILE} REALPATH)
  set(SUITE_TURBOJPEG_CARRIED ${SUITE_DIST_DIR}/libturbojpeg.so.0)
  add_custom_command(OUTPUT ${SUITE_TURBOJPEG_CARRIED}
    COMMAND ${CMAKE_COMMAND} -E copy ${SUITE_TURBOJPEG_FILE} ${SUITE_TURBOJPEG_CARRIED}
    DEPENDS ${SUITE_TURBOJPEG_FILE}
    COMMENT "libturbojpeg.so.0 beside Pixolan.dll" VERBATIM)
  add_custom_target(turbojpeg_carried ALL DEPENDS ${SUITE_TURBOJPEG_CARRIED})
  add_dependencies(pixolan turbojpeg_carried)
endif()

# What `cmake --install` puts on a machine: the studio's program folder (the program, the launcher, the
# image codec and the game cabinet side by side, as the studio expects them), a `Crafton` command on the
# PATH, the menu entry and the icons; and a .deb of the same (`package` target, cmake/package.cmake).
# The program folder belongs to root once installed, so the studio keeps its projects in XDG data.
# The game cabinets (jp.cab and the other games') are made by cabs.cmake, included before this step.
if(NOT (TARGET Crafton AND TARGET pixolan AND TARGET loader AND TARGET game AND TARGET data_pack
        AND TARGET setup_exe))
  return()
endif()

set(SUITE_INSTALL_PROGRAM_DIR lib/crafton)

install(TARGETS Crafton RUNTIME DESTINATION ${SUITE_INSTALL_PROGRAM_DIR})
install(PROGRAMS ${SUITE_DIST_DIR}/loader.dat DESTINATION ${SUITE_INSTALL_PROGRAM_DIR})
install(FILES $<TARGET_FILE:pixolan> ${SUITE_GAME_CAB_FILES} DESTINATION ${SUITE_INSTALL_PROGRAM_DIR})
# The help pages beside the program, where the studio and the games look for them.
if(TARGET help_pages)
  install(DIRECTORY ${SUITE_DIST_DIR}/help DESTINATION ${SUITE_INSTALL_PROGRAM_DIR})
endif()

# The command: a relative link, so it holds in a staging folder (DESTDIR, the package) as well. The studio
# finds its folder through the resolved path of its own program, so starting it through the link works.
install(CODE "
  set(bin \"\$ENV{DESTDIR}\${CMAKE_INSTALL_PREFIX}/bin\")
  file(MAKE_DIRECTORY \"\${bin}\")
  file(REMOVE \"\${bin}/Crafton\")
  file(CREATE_LINK ../${SUITE_INSTALL_PROGRAM_DIR}/Crafton \"\${bin}/Crafton\" SYMBOLIC)
  message(STATUS \"Installing: \${bin}/Crafton -> ../${SUITE_INSTALL_PROGRAM_DIR}/Crafton\")
")

install(FILES ${PROJECT_SOURCE_DIR}/studio/shell/crafton.desktop DESTINATION share/applications)
file(GLOB SUITE_ICONS ${PROJECT_SOURCE_DIR}/studio/res/icons/crafton-*.png)
foreach(icon ${SUITE_ICONS})
  string(REGEX MATCH "crafton-([0-9]+)\\.png$" _ ${icon})
  install(FILES ${icon} DESTINATION share/icons/hicolor/${CMAKE_MATCH_1}x${CMAKE_MATCH_1}/apps RENAME crafton.png)
endforeach()
install(FILES ${PROJECT_SOURCE_DIR}/studio/res/icons/crafton.svg DESTINATION share/icons/hicolor/scalable/apps)

include(${PROJECT_SOURCE_DIR}/cmake/package.cmake)

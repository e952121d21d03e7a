# A Tile Shuffle game exported by the author's studio and solved by a scripted player in a friend's run.
if(TARGET studio_export_driver AND TARGET tiles)
  add_dependencies(studio_export_driver scramble_cab)
  add_test(NAME tiles_friend_test
           COMMAND ${PROJECT_SOURCE_DIR}/tests/run-isolated.sh ${CMAKE_CURRENT_LIST_DIR}/tiles_friend_test.sh
                   $<TARGET_FILE:studio_export_driver> ${SUITE_DIST_DIR} ${PROJECT_SOURCE_DIR}/assets/sample/sample.jpg
                   ${PROJECT_SOURCE_DIR}/assets/sounds/connect.wav ${SUITE_SCREENSHOT_DIR})
  set_tests_properties(tiles_friend_test PROPERTIES TIMEOUT 300 LABELS e2e)
endif()

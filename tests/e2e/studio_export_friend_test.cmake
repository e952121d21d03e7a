# The whole road of a game under a real X server: the author's project exported through the studio's
# commands and run by a friend (installed into the friend's studio), then test-played ("NI").
# The game cabinet's target is made after the tests (cmake/late), so its makers are asked for here.
if(TARGET studio_distribution AND TARGET pixolan AND TARGET loader AND TARGET game AND TARGET data_pack)
  add_executable(studio_export_driver ${CMAKE_CURRENT_LIST_DIR}/studio_export_driver.cpp)
  target_link_libraries(studio_export_driver PRIVATE studio_distribution)
  if(TARGET studio_res)
    target_link_libraries(studio_export_driver PRIVATE studio_res)   # the studio icon of the progress window
  endif()
  add_dependencies(studio_export_driver pixolan loader jp_cab)
  add_test(NAME studio_export_friend_test
           COMMAND ${PROJECT_SOURCE_DIR}/tests/run-isolated.sh ${CMAKE_CURRENT_LIST_DIR}/studio_export_friend_test.sh
                   $<TARGET_FILE:studio_export_driver> ${SUITE_DIST_DIR} ${PROJECT_SOURCE_DIR}/assets/sample/sample.jpg
                   ${PROJECT_SOURCE_DIR}/assets/sounds/connect.wav ${SUITE_SCREENSHOT_DIR})
  set_tests_properties(studio_export_friend_test PROPERTIES TIMEOUT 300 LABELS e2e RESOURCE_LOCK ${SUITE_E2E_LOCK})
endif()

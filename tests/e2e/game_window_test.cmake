# The finished game in its own window under a real X server: start, screenshots, keys, closing, the log.
if(TARGET game AND TARGET pixolan AND TARGET data_pack)
  add_test(NAME game_window_test
           COMMAND ${PROJECT_SOURCE_DIR}/tests/run-isolated.sh ${CMAKE_CURRENT_SOURCE_DIR}/game_window_test.sh
                   ${SUITE_DIST_DIR} ${SUITE_DIST_DIR}/data.pck ${PROJECT_SOURCE_DIR}/assets/sample/sample.jpg
                   ${SUITE_SCREENSHOT_DIR})
  set_tests_properties(game_window_test PROPERTIES TIMEOUT 180 LABELS e2e RESOURCE_LOCK ${SUITE_E2E_LOCK})
endif()

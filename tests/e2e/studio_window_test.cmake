# The studio in its own window under a real X server: pages, a passed picture, the go-home question.
if(TARGET Crafton AND TARGET pixolan)
  add_test(NAME studio_window_test
           COMMAND ${PROJECT_SOURCE_DIR}/tests/run-isolated.sh ${CMAKE_CURRENT_SOURCE_DIR}/studio_window_test.sh
                   ${SUITE_DIST_DIR} ${PROJECT_SOURCE_DIR}/assets/sample/sample.jpg ${SUITE_SCREENSHOT_DIR})
  set_tests_properties(studio_window_test PROPERTIES TIMEOUT 180 LABELS e2e RESOURCE_LOCK ${SUITE_E2E_LOCK})
endif()

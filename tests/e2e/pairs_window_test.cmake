# The Pair Match game in its own window: a scripted player solves it from the logged deal.
if(TARGET pairs AND TARGET pixolan AND TARGET data_pack)
  add_test(NAME pairs_window_test
           COMMAND ${PROJECT_SOURCE_DIR}/tests/run-isolated.sh ${CMAKE_CURRENT_SOURCE_DIR}/pairs_window_test.sh
                   ${SUITE_DIST_DIR}/pairs ${SUITE_DIST_DIR} ${PROJECT_SOURCE_DIR}/assets/sample/sample.jpg
                   ${SUITE_SCREENSHOT_DIR})
  set_tests_properties(pairs_window_test PROPERTIES TIMEOUT 180 LABELS e2e)
endif()

# The studio killed (SIGKILL) at spread moments of saving a project with a 12-megapixel picture, restarted
# each time: every project stays whole (the old or the new version) and start-up tidies what was left.
if(TARGET Crafton AND TARGET pixolan)
  add_test(NAME robust_kill_save_test
           COMMAND ${PROJECT_SOURCE_DIR}/tests/run-isolated.sh ${CMAKE_CURRENT_LIST_DIR}/robust_kill_save_test.sh
                   ${SUITE_DIST_DIR} ${SUITE_SCREENSHOT_DIR})
  set_tests_properties(robust_kill_save_test PROPERTIES TIMEOUT 600 LABELS e2e RESOURCE_LOCK ${SUITE_E2E_LOCK})
endif()

# Tile Shuffle and Pair Match through the studio's window: not installed without their cabinets, and with
# stand-in cabinets the whole road to exported files, which the launcher's test mode unpacks.
if(TARGET Crafton AND TARGET pixolan AND TARGET loader)
  add_test(NAME studio_kinds_test
           COMMAND ${PROJECT_SOURCE_DIR}/tests/run-isolated.sh ${CMAKE_CURRENT_LIST_DIR}/studio_kinds_test.sh
                   ${SUITE_DIST_DIR} ${PROJECT_SOURCE_DIR}/assets/sample/sample.jpg ${SUITE_SCREENSHOT_DIR})
  set_tests_properties(studio_kinds_test PROPERTIES TIMEOUT 240 LABELS e2e RESOURCE_LOCK ${SUITE_E2E_LOCK})
endif()

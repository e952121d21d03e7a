# The studio's own windows from a picture to a game file: Puzzle Settings, Save, Export with its dialog and
# boxes, and, where the launcher and the game cabinet are built, test play and a friend's run of the file.
if(TARGET Crafton AND TARGET pixolan AND TARGET studio_distribution)
  add_test(NAME studio_export_road_test
           COMMAND ${PROJECT_SOURCE_DIR}/tests/run-isolated.sh ${CMAKE_CURRENT_LIST_DIR}/studio_export_road_test.sh
                   ${SUITE_DIST_DIR} ${PROJECT_SOURCE_DIR}/assets/sample/sample.jpg
                   ${PROJECT_SOURCE_DIR}/assets/sounds/connect.wav ${SUITE_SCREENSHOT_DIR})
  set_tests_properties(studio_export_road_test PROPERTIES TIMEOUT 480 LABELS e2e RESOURCE_LOCK ${SUITE_E2E_LOCK})
endif()

# Phone photos (EXIF orientation 6, HEIC) through the studio's window to upright games.
if(TARGET Crafton AND TARGET pixolan AND TARGET studio_distribution)
  add_test(NAME photo_upright_test
           COMMAND ${PROJECT_SOURCE_DIR}/tests/run-isolated.sh ${CMAKE_CURRENT_LIST_DIR}/photo_upright_test.sh
                   ${SUITE_DIST_DIR} ${SUITE_SCREENSHOT_DIR})
  set_tests_properties(photo_upright_test PROPERTIES TIMEOUT 300 LABELS e2e)
endif()

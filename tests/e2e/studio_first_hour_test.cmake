# A new user's first hour with the studio's window: sound, export names, My Projects, a picture at start,
# the open dialogs' folders, e-mail, the piece count and the music name, memory after a 108 MP photo.
if(TARGET Crafton AND TARGET pixolan AND TARGET loader)
  add_test(NAME studio_first_hour_test
           COMMAND ${PROJECT_SOURCE_DIR}/tests/run-isolated.sh ${CMAKE_CURRENT_LIST_DIR}/studio_first_hour_test.sh
                   ${SUITE_DIST_DIR} ${SUITE_SCREENSHOT_DIR})
  set_tests_properties(studio_first_hour_test PROPERTIES TIMEOUT 420 LABELS e2e)
endif()

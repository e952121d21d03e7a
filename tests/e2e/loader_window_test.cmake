# A real game file (loader.dat + jp.cab + picture + setup + project files) started as ./file.exe under an
# X server: the game window, its close button, the project in the studio, nothing left behind.
if(TARGET loader AND TARGET mkpackage AND TARGET game AND TARGET pixolan AND TARGET data_pack)
  add_test(NAME loader_window_test
           COMMAND ${PROJECT_SOURCE_DIR}/tests/run-isolated.sh ${CMAKE_CURRENT_SOURCE_DIR}/loader_window_test.sh
                   ${SUITE_DIST_DIR} $<TARGET_FILE:mkpackage> ${PROJECT_SOURCE_DIR}/assets/sample/sample.jpg
                   ${SUITE_SCREENSHOT_DIR})
  set_tests_properties(loader_window_test PROPERTIES TIMEOUT 180 LABELS e2e RESOURCE_LOCK ${SUITE_E2E_LOCK})
endif()

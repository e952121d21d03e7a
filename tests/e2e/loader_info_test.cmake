# The launcher's info dialog through xmessage under an X server: shown after the game when no studio is
# installed, its default button (OK) starts nothing.
if(TARGET loader AND TARGET mkpackage)
  add_test(NAME loader_info_test
           COMMAND ${PROJECT_SOURCE_DIR}/tests/run-isolated.sh ${CMAKE_CURRENT_SOURCE_DIR}/loader_info_test.sh
                   ${SUITE_DIST_DIR}/loader.dat $<TARGET_FILE:mkpackage> ${SUITE_SCREENSHOT_DIR})
  set_tests_properties(loader_info_test PROPERTIES TIMEOUT 120 LABELS e2e RESOURCE_LOCK ${SUITE_E2E_LOCK})
endif()

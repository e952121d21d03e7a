# The game under a real X server: its close button while a notice is open ends the notice and the game at once.
if(TARGET game AND TARGET pixolan AND TARGET data_pack)
  add_test(NAME close_modal_test
           COMMAND ${PROJECT_SOURCE_DIR}/tests/run-isolated.sh
                   ${CMAKE_CURRENT_SOURCE_DIR}/close_modal_test.sh $<TARGET_FILE:game> ${SUITE_SCREENSHOT_DIR})
  set_tests_properties(close_modal_test PROPERTIES TIMEOUT 120 LABELS e2e RESOURCE_LOCK ${SUITE_E2E_LOCK})
endif()

# The game's framed window under a real X server: size, place, title, log lines, closing by its button.
if(TARGET game AND TARGET pixolan AND TARGET data_pack)
  add_test(NAME kernel_window_test
           COMMAND ${PROJECT_SOURCE_DIR}/tests/run-isolated.sh
                   ${CMAKE_CURRENT_SOURCE_DIR}/kernel_window_test.sh $<TARGET_FILE:game> ${SUITE_SCREENSHOT_DIR})
  set_tests_properties(kernel_window_test PROPERTIES TIMEOUT 180 LABELS e2e RESOURCE_LOCK ${SUITE_E2E_LOCK})
endif()

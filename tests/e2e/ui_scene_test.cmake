# The UI toolkit's test scene under a real X server: screenshot, then Escape answers the message window.
if(TARGET gamecore AND TARGET data_pack)
  add_executable(ui_scene ${CMAKE_CURRENT_LIST_DIR}/ui_scene.cpp)
  target_link_libraries(ui_scene PRIVATE gamecore)
  add_dependencies(ui_scene data_pack)
  add_test(NAME ui_scene_test
           COMMAND ${PROJECT_SOURCE_DIR}/tests/run-isolated.sh
                   ${CMAKE_CURRENT_LIST_DIR}/ui_scene_test.sh $<TARGET_FILE:ui_scene> ${SUITE_DIST_DIR}/data.pck
                   ${SUITE_SCREENSHOT_DIR})
  set_tests_properties(ui_scene_test PROPERTIES TIMEOUT 120 LABELS e2e RESOURCE_LOCK ${SUITE_E2E_LOCK})
endif()

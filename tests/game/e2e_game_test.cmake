# The whole game through the kernel's event path, headless and once more under its own X server.
suite_test(NAME e2e_game_test SOURCES ${CMAKE_CURRENT_LIST_DIR}/e2e_game_test.cpp LIBS gamecore LABELS e2e)
foreach(dep pixolan data_pack)
  if(TARGET ${dep})
    add_dependencies(e2e_game_test ${dep})
  endif()
endforeach()
find_program(SUITE_XVFB_RUN xvfb-run)
if(SUITE_XVFB_RUN)
  add_test(NAME e2e_game_xvfb_test
           COMMAND ${SUITE_XVFB_RUN} -a -s "-screen 0 1280x1024x24"
                   env QT_QPA_PLATFORM=xcb ${PROJECT_SOURCE_DIR}/tests/run-isolated.sh $<TARGET_FILE:e2e_game_test>)
  set_tests_properties(e2e_game_xvfb_test PROPERTIES TIMEOUT 300 LABELS e2e RESOURCE_LOCK ${SUITE_E2E_LOCK})
endif()

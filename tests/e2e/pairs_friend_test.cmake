# A Pair Match game exported by the author's studio and solved by a scripted player in a friend's run. The
# driver is made by studio_export_friend_test.cmake, read after this file: the test is added at the end of
# the folder.
function(pairs_friend_test_add)
  if(NOT (TARGET studio_export_driver AND TARGET pairs AND TARGET studio_pairmatch))
    return()
  endif()
  target_link_libraries(studio_export_driver PRIVATE studio_pairmatch)
  add_dependencies(studio_export_driver memory_cab)
  add_test(NAME pairs_friend_test
           COMMAND ${PROJECT_SOURCE_DIR}/tests/run-isolated.sh ${CMAKE_CURRENT_SOURCE_DIR}/pairs_friend_test.sh
                   $<TARGET_FILE:studio_export_driver> ${SUITE_DIST_DIR} ${PROJECT_SOURCE_DIR}/assets/sample/sample.jpg
                   ${PROJECT_SOURCE_DIR}/assets/sounds/connect.wav ${SUITE_SCREENSHOT_DIR})
  set_tests_properties(pairs_friend_test PROPERTIES TIMEOUT 300 LABELS e2e RESOURCE_LOCK ${SUITE_E2E_LOCK})
endfunction()
cmake_language(DEFER CALL pairs_friend_test_add)

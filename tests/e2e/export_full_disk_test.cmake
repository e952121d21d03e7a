# A full disk during Export under a real X server: the studio's box and a screenshot of it. The driver is
# the studio's window and commands; the full-disk shim of the export tests is preloaded into it.
if(TARGET studio_shell AND TARGET pixolan AND TARGET enospc_shim)
  add_executable(export_full_disk_test ${CMAKE_CURRENT_LIST_DIR}/export_full_disk_test.cpp)
  target_link_libraries(export_full_disk_test PRIVATE studio_shell ${CMAKE_DL_LIBS})
  add_dependencies(export_full_disk_test pixolan enospc_shim)
  add_test(NAME export_full_disk_test
           COMMAND ${PROJECT_SOURCE_DIR}/tests/run-isolated.sh ${CMAKE_CURRENT_LIST_DIR}/export_full_disk_test.sh
                   $<TARGET_FILE:export_full_disk_test> $<TARGET_FILE:enospc_shim> ${SUITE_DIST_DIR}
                   ${PROJECT_SOURCE_DIR}/assets/sample/sample.jpg ${SUITE_SCREENSHOT_DIR})
  set_tests_properties(export_full_disk_test PROPERTIES TIMEOUT 180 LABELS e2e RESOURCE_LOCK ${SUITE_E2E_LOCK})
endif()

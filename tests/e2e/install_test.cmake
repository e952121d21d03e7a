# The installed suite: `cmake --install` into a fresh prefix and the .deb unpacked into a fresh root, each
# started from the PATH with a fresh home under a real X server (cmake/late/install.cmake).
if(TARGET Crafton AND TARGET pixolan AND TARGET loader)
  add_test(NAME install_test
           COMMAND ${PROJECT_SOURCE_DIR}/tests/run-isolated.sh ${CMAKE_CURRENT_SOURCE_DIR}/install_test.sh
                   ${CMAKE_BINARY_DIR} ${SUITE_SCREENSHOT_DIR})
  set_tests_properties(install_test PROPERTIES TIMEOUT 300 LABELS e2e RESOURCE_LOCK ${SUITE_E2E_LOCK} SKIP_RETURN_CODE 77)
endif()

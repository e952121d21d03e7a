# The device drawing of both backends, byte for byte: surface_scene built with each writes its buffer, and
# surface_backends_test.sh checks the two files are the same.
foreach(backend platform platform_gtk)
  add_executable(surface_scene_${backend} ${CMAKE_CURRENT_LIST_DIR}/surface_scene.cpp)
  target_link_libraries(surface_scene_${backend} PRIVATE ${backend})
endforeach()
add_test(NAME surface_backends_test
         COMMAND ${CMAKE_CURRENT_LIST_DIR}/surface_backends_test.sh $<TARGET_FILE:surface_scene_platform>
                 $<TARGET_FILE:surface_scene_platform_gtk> ${CMAKE_CURRENT_BINARY_DIR})
set_tests_properties(surface_backends_test PROPERTIES ENVIRONMENT "QT_QPA_PLATFORM=offscreen")

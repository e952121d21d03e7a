# The codec library's own tests: load the built "Pixolan.dll" by path and compare with TurboJPEG and
# libpng called directly. A lying header must not reach a huge allocation: ASan fails any over 200 MB.
suite_test(NAME pixolan_test SOURCES ${CMAKE_CURRENT_LIST_DIR}/pixolan_test.cpp
           LIBS libjpeg-turbo::turbojpeg PNG::PNG ${CMAKE_DL_LIBS}
           ENV "ASAN_OPTIONS=max_allocation_size_mb=200:allocator_may_return_null=0")
add_dependencies(pixolan_test pixolan)

# Hostile JPEG files (tiny files claiming huge pictures) from tools/jpeggen, for the malformed-file table.
set(PIX_HOSTILE_DIR ${CMAKE_CURRENT_BINARY_DIR}/hostile)
set(PIX_HOSTILE_FILES ${PIX_HOSTILE_DIR}/arithmetic-16000x16000.jpg ${PIX_HOSTILE_DIR}/cmyk-arithmetic-16000x16000.jpg)
add_custom_command(OUTPUT ${PIX_HOSTILE_FILES}
  COMMAND ${CMAKE_COMMAND} -E make_directory ${PIX_HOSTILE_DIR}
  COMMAND jpeggen ${PIX_HOSTILE_DIR}
  DEPENDS jpeggen
  COMMENT "Writing the hostile JPEG files")
add_custom_target(pixolan_hostile_jpegs DEPENDS ${PIX_HOSTILE_FILES})
add_dependencies(pixolan_test pixolan_hostile_jpegs)
target_compile_definitions(pixolan_test PRIVATE PIX_HOSTILE_DIR="${PIX_HOSTILE_DIR}")

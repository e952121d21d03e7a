# The codec library's own tests: load the built "Pixolan.dll" by path and compare with TurboJPEG and
# libpng called directly. A lying header must not reach a huge allocation: ASan fails any over 200 MB.
suite_test(NAME pixolan_test SOURCES ${CMAKE_CURRENT_LIST_DIR}/pixolan_test.cpp
           LIBS libjpeg-turbo::turbojpeg PNG::PNG ${CMAKE_DL_LIBS}
           ENV "ASAN_OPTIONS=max_allocation_size_mb=200:allocator_may_return_null=0")
add_dependencies(pixolan_test pixolan)

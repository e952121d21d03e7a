# The platform windows driven in-process through the kernel's entry: needs Qt's test helpers.
suite_test(NAME kwindow_test SOURCES ${CMAKE_CURRENT_LIST_DIR}/kwindow_test.cpp LIBS gamecore Qt6::Test)

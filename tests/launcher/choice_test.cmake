# The message boxes of programs without Qt, through stand-in dialog programs on PATH.
suite_test(NAME choice_test SOURCES ${CMAKE_CURRENT_LIST_DIR}/choice_test.cpp LIBS platform_base)

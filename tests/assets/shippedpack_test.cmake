# The shipped data pack: every name the game looks up, with well-formed contents.
if(TARGET data_pack)
  suite_test(NAME shippedpack_test SOURCES ${CMAKE_CURRENT_LIST_DIR}/shippedpack_test.cpp LIBS Qt6::Gui)
  add_dependencies(shippedpack_test data_pack)
endif()

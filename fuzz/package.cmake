# Fuzz target for the game package reader.
if(TARGET suite_shared)
  suite_fuzz(NAME package SOURCES ${CMAKE_CURRENT_LIST_DIR}/package_fuzz.cpp LIBS suite_shared)
endif()

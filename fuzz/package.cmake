# Fuzz target for the game package reader (not named "package": CPack reserves that target name).
if(TARGET suite_shared)
  suite_fuzz(NAME package_reader SOURCES ${CMAKE_CURRENT_LIST_DIR}/package_fuzz.cpp LIBS suite_shared)
endif()

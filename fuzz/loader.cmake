# Fuzz target for the launcher's package pass (entries, cabinets inside packages, clean failure).
if(TARGET launcher_core)
  suite_fuzz(NAME loader_unpack SOURCES ${CMAKE_CURRENT_LIST_DIR}/loader_fuzz.cpp LIBS launcher_core)
endif()

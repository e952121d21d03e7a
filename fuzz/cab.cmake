# Fuzz target for the cabinet engine (header, tables and the three decoders) over in-memory cabinets.
if(TARGET launcher_core)
  suite_fuzz(NAME cab SOURCES ${CMAKE_CURRENT_LIST_DIR}/cab_fuzz.cpp LIBS launcher_core)
endif()

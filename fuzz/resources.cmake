# The game's resource parsers: the data pack reader (with loads and copies) and the IMG header check.
if(TARGET gamecore)
  foreach(kind pack img)
    suite_fuzz(NAME resources_${kind} SOURCES ${CMAKE_CURRENT_LIST_DIR}/resources_${kind}_fuzz.cpp LIBS gamecore)
  endforeach()
endif()

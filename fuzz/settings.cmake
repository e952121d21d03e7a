# Fuzz target for the profile (ini) reader and writer and the game setup reader ("gsetup.ini" travels by e-mail).
if(TARGET gamecore)
  suite_fuzz(NAME settings SOURCES ${CMAKE_CURRENT_LIST_DIR}/settings_fuzz.cpp LIBS gamecore)
endif()

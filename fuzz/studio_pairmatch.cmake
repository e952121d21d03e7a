# Fuzz target for taking an odd file as a Pair Match card: its digest, the reduced-scale JPEG decoding and
# the thumbnail (card pictures come from anywhere on the user's disk).
if(TARGET studio_pairmatch)
  suite_fuzz(NAME studio_pairmatch_cards SOURCES ${CMAKE_CURRENT_LIST_DIR}/studio_pairmatch_fuzz.cpp LIBS studio_pairmatch)
endif()

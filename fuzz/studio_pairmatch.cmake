# Fuzz target for taking an odd file as a Pair Match card: its digest, the reduced-scale JPEG decoding and
# the thumbnail (card pictures come from anywhere on the user's disk). The codec library of the build is
# named by its path: the fuzz program's own folder does not hold it, and without it PNG and BMP files and
# JPEG files that the reduced-scale decoding refuses would all stop at "cannot be read".
if(TARGET studio_pairmatch)
  suite_fuzz(NAME studio_pairmatch_cards SOURCES ${CMAKE_CURRENT_LIST_DIR}/studio_pairmatch_fuzz.cpp LIBS studio_pairmatch)
  if(TARGET pixolan)
    add_dependencies(studio_pairmatch_cards pixolan)
    target_compile_definitions(studio_pairmatch_cards PRIVATE FUZZ_CODEC_LIBRARY="${SUITE_DIST_DIR}/Pixolan.dll")
  endif()
endif()

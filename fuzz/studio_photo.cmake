# Fuzz targets for the studio's decoders of phone and web pictures (WebP, HEIC/HEIF) and the EXIF
# orientation reader. Building them also writes a few valid files into each corpus (build/fuzz/corpus).
if(TARGET studio_projects)
  foreach(kind webp heif exif)
    suite_fuzz(NAME studio_photo_${kind} SOURCES ${CMAKE_CURRENT_LIST_DIR}/studio_photo_${kind}_fuzz.cpp
               LIBS studio_projects)
    add_custom_command(TARGET studio_photo_${kind} POST_BUILD
      COMMAND ${CMAKE_CURRENT_LIST_DIR}/studio_photo_seeds.sh ${CMAKE_BINARY_DIR}/corpus
      COMMENT "Seeding the corpus of fuzz_studio_photo_${kind}")
  endforeach()
endif()

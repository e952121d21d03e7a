# One libFuzzer target per decoder of the codec library, fed through its in-memory entry points.
# Building them also writes a few valid files into each target's corpus folder (build/fuzz/corpus).
if(TARGET pixolan_core)
  add_executable(codec_seeds ${CMAKE_CURRENT_LIST_DIR}/codec_seeds.cpp)
  target_link_libraries(codec_seeds PRIVATE pixolan_core)
  foreach(kind jpeg bmp png)
    suite_fuzz(NAME codec_${kind} SOURCES ${CMAKE_CURRENT_LIST_DIR}/codec_${kind}_fuzz.cpp LIBS pixolan_core)
    add_custom_command(TARGET codec_${kind} POST_BUILD
      COMMAND codec_seeds ${CMAKE_BINARY_DIR}/corpus
      COMMENT "Seeding the corpus of fuzz_codec_${kind}")
  endforeach()
  # Tiny files claiming huge pictures (tools/jpeggen), so the size checks are where fuzzing starts.
  add_custom_command(TARGET codec_jpeg POST_BUILD
    COMMAND jpeggen ${CMAKE_BINARY_DIR}/corpus/fuzz_codec_jpeg
    COMMENT "Adding the hostile JPEG files to the corpus of fuzz_codec_jpeg")
  add_dependencies(codec_jpeg jpeggen)
endif()

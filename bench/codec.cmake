# Decoding a 12-megapixel JPEG through the codec library's load_jpg next to TurboJPEG called directly.
if(TARGET pixolan)
  suite_bench(NAME codec_bench SOURCES ${CMAKE_CURRENT_LIST_DIR}/codec_bench.cpp
              LIBS libjpeg-turbo::turbojpeg ${CMAKE_DL_LIBS})
  add_dependencies(codec_bench pixolan)
endif()

# Exporting a jigsaw project whose picture is a 12-megapixel JPEG, next to ImageMagick doing only its
# picture work.
if(TARGET studio_distribution AND TARGET pixolan)
  suite_bench(NAME studio_export_bench SOURCES ${CMAKE_CURRENT_LIST_DIR}/studio_export_bench.cpp
              LIBS studio_distribution)
  add_dependencies(studio_export_bench pixolan)
endif()

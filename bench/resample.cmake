# The resampler on a 12-megapixel picture, next to ImageMagick's Hermite resize on one thread.
if(TARGET suite_shared)
  suite_bench(NAME resample_bench SOURCES ${CMAKE_CURRENT_LIST_DIR}/resample_bench.cpp LIBS suite_shared)
endif()

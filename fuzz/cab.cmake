# Fuzz target for the cabinet engine (header, tables, range checks and the three decoders) and the
# launcher's name checks over in-memory cabinets. Building it writes seeds with unsafe names, shared
# bytes and lying block headers into its corpus folder (build/fuzz/corpus/fuzz_cab).
if(TARGET launcher_core)
  suite_fuzz(NAME cab SOURCES ${CMAKE_CURRENT_LIST_DIR}/cab_fuzz.cpp LIBS launcher_core)
  add_executable(cab_seeds ${CMAKE_CURRENT_LIST_DIR}/cab_seeds.cpp)
  add_custom_command(TARGET cab POST_BUILD
    COMMAND cab_seeds ${CMAKE_BINARY_DIR}/corpus
    COMMENT "Seeding the corpus of fuzz_cab")
endif()

# The studio model: saving a project with a 12 MP picture, opening 12 cards of 12 MP, the completion
# preview's blur, listing projects.
if(TARGET studio_projects)
  suite_bench(NAME studio_model_bench SOURCES ${CMAKE_CURRENT_LIST_DIR}/studio_model_bench.cpp LIBS studio_projects)
endif()

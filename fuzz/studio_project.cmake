# Fuzz target for loading a project folder's "create.ini" and "@Title.txt" (projects come from other people).
if(TARGET studio_projects)
  suite_fuzz(NAME studio_project SOURCES ${CMAKE_CURRENT_LIST_DIR}/studio_project_fuzz.cpp LIBS studio_projects)
endif()

# The game's own Qt resources (frame skin, icon, cursor) as committed beside the game's sources.
suite_test(NAME gameres_test SOURCES ${CMAKE_CURRENT_LIST_DIR}/gameres_test.cpp LIBS Qt6::Gui)

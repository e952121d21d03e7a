# The libraries and glibc versions the programs a friend runs ask for (readelf, objdump).
if(TARGET game AND TARGET pixolan AND TARGET loader AND TARGET setup_exe)
  if(SUITE_SANITIZE OR SUITE_FUZZ)
    set(FRIEND_NEEDS_SANITIZED 1)
  else()
    set(FRIEND_NEEDS_SANITIZED 0)
  endif()
  add_test(NAME friend_needs_test
           COMMAND ${CMAKE_CURRENT_SOURCE_DIR}/friend_needs_test.sh ${SUITE_DIST_DIR} $<TARGET_FILE:setup_exe>
                   ${FRIEND_NEEDS_SANITIZED})
endif()

# Sources of the speech subsystem: target_sources(ondravelix_core PRIVATE ...)
target_sources(ondravelix_core PRIVATE
  ${CMAKE_CURRENT_LIST_DIR}/Reading.cpp)

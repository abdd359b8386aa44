# Sources of the encodings subsystem.
target_sources(ondravelix_core PRIVATE
  ${CMAKE_CURRENT_LIST_DIR}/DisplayFont.cpp
  ${CMAKE_CURRENT_LIST_DIR}/FontDialog.cpp
  ${CMAKE_CURRENT_LIST_DIR}/SetEncoding.cpp
)

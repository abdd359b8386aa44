# Sources of the dialogs subsystem.
target_sources(ondravelix_core PRIVATE
  ${CMAKE_CURRENT_LIST_DIR}/PickColor.cpp
)

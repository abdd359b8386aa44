# Sources of the editor subsystem.
target_sources(ondravelix_core PRIVATE
  ${CMAKE_CURRENT_LIST_DIR}/KeyboardLayout.cpp
  ${CMAKE_CURRENT_LIST_DIR}/LayoutWindows.cpp
  ${CMAKE_CURRENT_LIST_DIR}/StatusBar.cpp
  ${CMAKE_CURRENT_LIST_DIR}/StatusFormat.cpp
  ${CMAKE_CURRENT_LIST_DIR}/StatusParts.cpp
  ${CMAKE_CURRENT_LIST_DIR}/ToolBar.cpp
  ${CMAKE_CURRENT_LIST_DIR}/ToolBarArrangement.cpp
  ${CMAKE_CURRENT_LIST_DIR}/ToolBarCustomizeDialog.cpp
  ${CMAKE_CURRENT_LIST_DIR}/ToolBarImages.cpp
  ${CMAKE_CURRENT_LIST_DIR}/ToolTipText.cpp
)
# The keyboard layout is read from the X server through XKB.
pkg_check_modules(XCBXKB REQUIRED IMPORTED_TARGET xcb xcb-xkb)
target_link_libraries(ondravelix_core PUBLIC PkgConfig::XCBXKB)

target_sources(ondravelix_platform PRIVATE
  ${CMAKE_CURRENT_LIST_DIR}/FileMount.cpp
  ${CMAKE_CURRENT_LIST_DIR}/LargeAllocations.cpp
  ${CMAKE_CURRENT_LIST_DIR}/OpenAsPlainText.cpp
  ${CMAKE_CURRENT_LIST_DIR}/PendingFile.cpp
  ${CMAKE_CURRENT_LIST_DIR}/ProcessPriority.cpp
  ${CMAKE_CURRENT_LIST_DIR}/RemoveOnTermination.cpp
  ${CMAKE_CURRENT_LIST_DIR}/VirtualKeys.cpp
  ${CMAKE_CURRENT_LIST_DIR}/x11/GlobalHotkeys.cpp
  ${CMAKE_CURRENT_LIST_DIR}/x11/KeyboardLayout.cpp
)
# The keyboard layout is read from the X server through XKB.
pkg_check_modules(XCBXKB REQUIRED IMPORTED_TARGET xcb xcb-xkb)
target_link_libraries(ondravelix_platform PRIVATE PkgConfig::XCBXKB)
# Hotkeys are grabbed on the root window; keysyms map virtual keys to keycodes.
pkg_check_modules(XCBKEYSYMS REQUIRED IMPORTED_TARGET xcb-keysyms)
target_link_libraries(ondravelix_platform PRIVATE PkgConfig::XCBKEYSYMS)
# The desktop's default applications (OpenAsPlainText only).
pkg_check_modules(GIO REQUIRED IMPORTED_TARGET gio-2.0 gio-unix-2.0)
target_link_libraries(ondravelix_platform PRIVATE PkgConfig::GIO)

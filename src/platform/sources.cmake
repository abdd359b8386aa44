target_sources(ondravelix_core PRIVATE
  ${CMAKE_CURRENT_LIST_DIR}/ProcessPriority.cpp
  ${CMAKE_CURRENT_LIST_DIR}/VirtualKeys.cpp
  ${CMAKE_CURRENT_LIST_DIR}/x11/GlobalHotkeys.cpp
  ${CMAKE_CURRENT_LIST_DIR}/x11/KeyboardLayout.cpp
)
pkg_check_modules(XCBXKB REQUIRED IMPORTED_TARGET xcb xcb-xkb)
target_link_libraries(ondravelix_core PUBLIC PkgConfig::XCBXKB)
pkg_check_modules(XCBKEYSYMS REQUIRED IMPORTED_TARGET xcb-keysyms)
target_link_libraries(ondravelix_core PRIVATE PkgConfig::XCBKEYSYMS)

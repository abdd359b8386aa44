# Sources of the editor subsystem.
target_sources(ondravelix_core PRIVATE
  ${CMAKE_CURRENT_LIST_DIR}/DocumentFiles.cpp
  ${CMAKE_CURRENT_LIST_DIR}/DocumentPrompts.cpp
  ${CMAKE_CURRENT_LIST_DIR}/EditorControl.cpp
  ${CMAKE_CURRENT_LIST_DIR}/EditorSetup.cpp
  ${CMAKE_CURRENT_LIST_DIR}/LineEnds.cpp
  ${CMAKE_CURRENT_LIST_DIR}/PlainView.cpp
  ${CMAKE_CURRENT_LIST_DIR}/RichTextCodec.cpp
  ${CMAKE_CURRENT_LIST_DIR}/RichView.cpp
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
# RTF reader and writer: pure code over bytes and QTextDocument.
target_sources(ondravelix_core PRIVATE
  ${CMAKE_CURRENT_LIST_DIR}/RtfCharsets.cpp
  ${CMAKE_CURRENT_LIST_DIR}/RtfCodePages.cpp
  ${CMAKE_CURRENT_LIST_DIR}/RtfCodePageTables.cpp
  ${CMAKE_CURRENT_LIST_DIR}/RtfControlWords.cpp
  ${CMAKE_CURRENT_LIST_DIR}/RtfDocumentBuilder.cpp
  ${CMAKE_CURRENT_LIST_DIR}/RtfEscape.cpp
  ${CMAKE_CURRENT_LIST_DIR}/RtfFormatCache.cpp
  ${CMAKE_CURRENT_LIST_DIR}/RtfParser.cpp
  ${CMAKE_CURRENT_LIST_DIR}/RtfReader.cpp
  ${CMAKE_CURRENT_LIST_DIR}/RtfStateStack.cpp
  ${CMAKE_CURRENT_LIST_DIR}/RtfTokenizer.cpp
  ${CMAKE_CURRENT_LIST_DIR}/RtfWriter.cpp
)
# The keyboard layout is read from the X server through XKB.
pkg_check_modules(XCBXKB REQUIRED IMPORTED_TARGET xcb xcb-xkb)
target_link_libraries(ondravelix_core PUBLIC PkgConfig::XCBXKB)

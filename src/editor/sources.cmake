target_sources(ondravelix_editor PRIVATE
  ${CMAKE_CURRENT_LIST_DIR}/DisplayFont.cpp
  ${CMAKE_CURRENT_LIST_DIR}/DocumentAppend.cpp
  ${CMAKE_CURRENT_LIST_DIR}/DocumentCharacters.cpp
  ${CMAKE_CURRENT_LIST_DIR}/DocumentFiles.cpp
  ${CMAKE_CURRENT_LIST_DIR}/DocumentText.cpp
  ${CMAKE_CURRENT_LIST_DIR}/EditorControl.cpp
  ${CMAKE_CURRENT_LIST_DIR}/EditorLines.cpp
  ${CMAKE_CURRENT_LIST_DIR}/EditorSetup.cpp
  ${CMAKE_CURRENT_LIST_DIR}/FileRead.cpp
  ${CMAKE_CURRENT_LIST_DIR}/FileStamp.cpp
  ${CMAKE_CURRENT_LIST_DIR}/FileWrite.cpp
  ${CMAKE_CURRENT_LIST_DIR}/LargePlainOpen.cpp
  ${CMAKE_CURRENT_LIST_DIR}/LargeRichDocument.cpp
  ${CMAKE_CURRENT_LIST_DIR}/LargeRichOpen.cpp
  ${CMAKE_CURRENT_LIST_DIR}/LargeRichView.cpp
  ${CMAKE_CURRENT_LIST_DIR}/LineEnds.cpp
  ${CMAKE_CURRENT_LIST_DIR}/PlaceCaret.cpp
  ${CMAKE_CURRENT_LIST_DIR}/PlainFileLoader.cpp
  ${CMAKE_CURRENT_LIST_DIR}/MoveToLine.cpp
  ${CMAKE_CURRENT_LIST_DIR}/PlainView.cpp
  ${CMAKE_CURRENT_LIST_DIR}/RecentFiles.cpp
  ${CMAKE_CURRENT_LIST_DIR}/RecodeDocument.cpp
  ${CMAKE_CURRENT_LIST_DIR}/RichClipboard.cpp
  ${CMAKE_CURRENT_LIST_DIR}/RichView.cpp
  ${CMAKE_CURRENT_LIST_DIR}/SetEncoding.cpp
  ${CMAKE_CURRENT_LIST_DIR}/TextReplace.cpp
  ${CMAKE_CURRENT_LIST_DIR}/TextSearch.cpp
  ${CMAKE_CURRENT_LIST_DIR}/WordAtCaret.cpp
)
# The search reads the editor's text where Qt keeps it (DocumentCharacters.cpp).
target_link_libraries(ondravelix_editor PRIVATE Qt6::GuiPrivate)

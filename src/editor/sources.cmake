target_sources(ondravelix_core PRIVATE
  ${CMAKE_CURRENT_LIST_DIR}/DisplayFont.cpp
  ${CMAKE_CURRENT_LIST_DIR}/DocumentFiles.cpp
  ${CMAKE_CURRENT_LIST_DIR}/EditorControl.cpp
  ${CMAKE_CURRENT_LIST_DIR}/EditorSetup.cpp
  ${CMAKE_CURRENT_LIST_DIR}/FileRead.cpp
  ${CMAKE_CURRENT_LIST_DIR}/LargeRichDocument.cpp
  ${CMAKE_CURRENT_LIST_DIR}/LargeRichView.cpp
  ${CMAKE_CURRENT_LIST_DIR}/LineEnds.cpp
  ${CMAKE_CURRENT_LIST_DIR}/PlainView.cpp
  ${CMAKE_CURRENT_LIST_DIR}/RichClipboard.cpp
  ${CMAKE_CURRENT_LIST_DIR}/RichView.cpp
  ${CMAKE_CURRENT_LIST_DIR}/SetEncoding.cpp
)

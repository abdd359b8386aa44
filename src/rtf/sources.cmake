target_sources(ondravelix_rtf PRIVATE
  ${CMAKE_CURRENT_LIST_DIR}/RichTextCodec.cpp
  ${CMAKE_CURRENT_LIST_DIR}/RtfBuildPlayer.cpp
  ${CMAKE_CURRENT_LIST_DIR}/RtfBuildSteps.cpp
  ${CMAKE_CURRENT_LIST_DIR}/RtfCellMerges.cpp
  ${CMAKE_CURRENT_LIST_DIR}/RtfCharsets.cpp
  ${CMAKE_CURRENT_LIST_DIR}/RtfCodePageTables.cpp
  ${CMAKE_CURRENT_LIST_DIR}/RtfCodePages.cpp
  ${CMAKE_CURRENT_LIST_DIR}/RtfControlWords.cpp
  ${CMAKE_CURRENT_LIST_DIR}/RtfDocumentBuilder.cpp
  ${CMAKE_CURRENT_LIST_DIR}/RtfEscape.cpp
  ${CMAKE_CURRENT_LIST_DIR}/RtfFormatCache.cpp
  ${CMAKE_CURRENT_LIST_DIR}/RtfParser.cpp
  ${CMAKE_CURRENT_LIST_DIR}/RtfReader.cpp
  ${CMAKE_CURRENT_LIST_DIR}/RtfStateStack.cpp
  ${CMAKE_CURRENT_LIST_DIR}/RtfTokenizer.cpp
  ${CMAKE_CURRENT_LIST_DIR}/RtfWriter.cpp
  ${CMAKE_CURRENT_LIST_DIR}/TextStoreRuns.cpp
)
target_link_libraries(ondravelix_rtf PRIVATE Qt6::GuiPrivate)

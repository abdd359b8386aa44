target_sources(ondravelix_encodings PRIVATE
  ${CMAKE_CURRENT_LIST_DIR}/ByteTranslate.cpp
  ${CMAKE_CURRENT_LIST_DIR}/CodePageClipboard.cpp
  ${CMAKE_CURRENT_LIST_DIR}/CodePageTables.cpp
  ${CMAKE_CURRENT_LIST_DIR}/CodePages.cpp
  ${CMAKE_CURRENT_LIST_DIR}/FileEncodingGuess.cpp
  ${CMAKE_CURRENT_LIST_DIR}/GlyphTables.cpp
  ${CMAKE_CURRENT_LIST_DIR}/LargeBuffer.cpp
  ${CMAKE_CURRENT_LIST_DIR}/Recode.cpp
  ${CMAKE_CURRENT_LIST_DIR}/SinglePageForm.cpp
  ${CMAKE_CURRENT_LIST_DIR}/SpokenText.cpp
  ${CMAKE_CURRENT_LIST_DIR}/Transliteration.cpp
  ${CMAKE_CURRENT_LIST_DIR}/Utf8Display.cpp
)

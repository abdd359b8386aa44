target_sources(ondravelix_speech PRIVATE
  ${CMAKE_CURRENT_LIST_DIR}/AudioDestination.cpp
  ${CMAKE_CURRENT_LIST_DIR}/CompiledDictionary.cpp
  ${CMAKE_CURRENT_LIST_DIR}/Dictionary.cpp
  ${CMAKE_CURRENT_LIST_DIR}/DictionaryRules.cpp
  ${CMAKE_CURRENT_LIST_DIR}/DictionaryText.cpp
  ${CMAKE_CURRENT_LIST_DIR}/EspeakEngine.cpp
  ${CMAKE_CURRENT_LIST_DIR}/EspeakWorker.cpp
  ${CMAKE_CURRENT_LIST_DIR}/RestartPoint.cpp
  ${CMAKE_CURRENT_LIST_DIR}/ServiceScale.cpp
  ${CMAKE_CURRENT_LIST_DIR}/SinkList.cpp
  ${CMAKE_CURRENT_LIST_DIR}/SpeakString.cpp
  ${CMAKE_CURRENT_LIST_DIR}/SpeechObjects.cpp
  ${CMAKE_CURRENT_LIST_DIR}/SpeechVolume.cpp
  ${CMAKE_CURRENT_LIST_DIR}/SpeechdModes.cpp
  ${CMAKE_CURRENT_LIST_DIR}/TTSEnumerator.cpp
)
# The embedded engine, the sound output and the speech service.
pkg_check_modules(ESPEAKNG REQUIRED IMPORTED_TARGET espeak-ng)
pkg_check_modules(LIBPULSE REQUIRED IMPORTED_TARGET libpulse)
pkg_check_modules(SPEECHD REQUIRED IMPORTED_TARGET speech-dispatcher)
target_link_libraries(ondravelix_speech PRIVATE PkgConfig::ESPEAKNG PkgConfig::LIBPULSE PkgConfig::SPEECHD)

target_sources(ondravelix_reading PRIVATE
  ${CMAKE_CURRENT_LIST_DIR}/EngineList.cpp
  ${CMAKE_CURRENT_LIST_DIR}/EngineSelection.cpp
  ${CMAKE_CURRENT_LIST_DIR}/HoldOnLine.cpp
  ${CMAKE_CURRENT_LIST_DIR}/InterfaceSpeech.cpp
  ${CMAKE_CURRENT_LIST_DIR}/Portions.cpp
  ${CMAKE_CURRENT_LIST_DIR}/ReadingAloud.cpp
  ${CMAKE_CURRENT_LIST_DIR}/ReadingView.cpp
  ${CMAKE_CURRENT_LIST_DIR}/RecordingControl.cpp
  ${CMAKE_CURRENT_LIST_DIR}/RecordingFilePath.cpp
  ${CMAKE_CURRENT_LIST_DIR}/SilentText.cpp
  ${CMAKE_CURRENT_LIST_DIR}/TTSNotifySink.cpp
  ${CMAKE_CURRENT_LIST_DIR}/TypedWord.cpp
  ${CMAKE_CURRENT_LIST_DIR}/VoiceControls.cpp
)

target_sources(ondravelix_core PRIVATE
  ${CMAKE_CURRENT_LIST_DIR}/AppState.cpp
  ${CMAKE_CURRENT_LIST_DIR}/IdleUpdate.cpp
  ${CMAKE_CURRENT_LIST_DIR}/InstanceChannel.cpp
  ${CMAKE_CURRENT_LIST_DIR}/InstanceMessages.cpp
  ${CMAKE_CURRENT_LIST_DIR}/MainWindow.cpp
  ${CMAKE_CURRENT_LIST_DIR}/MainWindowProc.cpp
  ${CMAKE_CURRENT_LIST_DIR}/ProcessPriority.cpp
  ${CMAKE_CURRENT_LIST_DIR}/SettingsCatalogue.cpp
  ${CMAKE_CURRENT_LIST_DIR}/SettingsStore.cpp
  ${CMAKE_CURRENT_LIST_DIR}/Shutdown.cpp
  ${CMAKE_CURRENT_LIST_DIR}/SignalClose.cpp
  ${CMAKE_CURRENT_LIST_DIR}/Startup.cpp
  ${CMAKE_CURRENT_LIST_DIR}/WindowPlacement.cpp
)

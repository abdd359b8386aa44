target_sources(ondravelix_core PRIVATE
  ${CMAKE_CURRENT_LIST_DIR}/AppState.cpp
  ${CMAKE_CURRENT_LIST_DIR}/DocumentState.cpp
  ${CMAKE_CURRENT_LIST_DIR}/MainThread.cpp
  ${CMAKE_CURRENT_LIST_DIR}/SettingsCatalogue.cpp
  ${CMAKE_CURRENT_LIST_DIR}/SettingsStore.cpp
)

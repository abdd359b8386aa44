target_sources(ondravelix_dialogs PRIVATE
  ${CMAKE_CURRENT_LIST_DIR}/AboutDialog.cpp
  ${CMAKE_CURRENT_LIST_DIR}/DocumentPrompts.cpp
  ${CMAKE_CURRENT_LIST_DIR}/EditDictionary.cpp
  ${CMAKE_CURRENT_LIST_DIR}/FindDialog.cpp
  ${CMAKE_CURRENT_LIST_DIR}/FindHistory.cpp
  ${CMAKE_CURRENT_LIST_DIR}/FindReplace.cpp
  ${CMAKE_CURRENT_LIST_DIR}/FontDialog.cpp
  ${CMAKE_CURRENT_LIST_DIR}/GoToLineDialog.cpp
  ${CMAKE_CURRENT_LIST_DIR}/HotkeyField.cpp
  ${CMAKE_CURRENT_LIST_DIR}/OptionsDialog.cpp
  ${CMAKE_CURRENT_LIST_DIR}/PickColor.cpp
  ${CMAKE_CURRENT_LIST_DIR}/SystemSummary.cpp
  ${CMAKE_CURRENT_LIST_DIR}/ToolBarCustomizeDialog.cpp
)

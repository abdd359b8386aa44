target_sources(ondravelix_dialogs PRIVATE
  ${CMAKE_CURRENT_LIST_DIR}/DocumentPrompts.cpp
  ${CMAKE_CURRENT_LIST_DIR}/EditDictionary.cpp
  ${CMAKE_CURRENT_LIST_DIR}/FontDialog.cpp
  ${CMAKE_CURRENT_LIST_DIR}/PickColor.cpp
  ${CMAKE_CURRENT_LIST_DIR}/ToolBarCustomizeDialog.cpp
)

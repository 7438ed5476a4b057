# The connection dialogs: progress window, double-click binding, add-NAS wizard.
add_library(tandrel_nas_dialogs STATIC
  ${CMAKE_CURRENT_LIST_DIR}/cert_trust_dlg.cpp
  ${CMAKE_CURRENT_LIST_DIR}/cloudid_ask_page.cpp
  ${CMAKE_CURRENT_LIST_DIR}/dbclick_set_dlg.cpp
  ${CMAKE_CURRENT_LIST_DIR}/handle_wizard_sheet.cpp
  ${CMAKE_CURRENT_LIST_DIR}/nas_ask_page.cpp
  ${CMAKE_CURRENT_LIST_DIR}/nas_event_relay.cpp
  ${CMAKE_CURRENT_LIST_DIR}/property_ask_page.cpp
  ${CMAKE_CURRENT_LIST_DIR}/session_connection_tester.cpp
  ${CMAKE_CURRENT_LIST_DIR}/trusted_trial.cpp
  ${CMAKE_CURRENT_LIST_DIR}/wait_nas_response_dlg.cpp)
target_include_directories(tandrel_nas_dialogs PUBLIC ${PROJECT_SOURCE_DIR})
target_link_libraries(tandrel_nas_dialogs PUBLIC tandrel_ui_session tandrel_toolkit tandrel_api
                                                 tandrel_core tandrel_discovery_link Qt6::Widgets)

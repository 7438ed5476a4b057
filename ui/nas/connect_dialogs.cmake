# The connection dialogs: progress window, double-click binding, add-NAS wizard.
add_library(tandrel_nas_dialogs STATIC connect_dialogs_stub.cpp)
target_include_directories(tandrel_nas_dialogs PUBLIC ${PROJECT_SOURCE_DIR})
target_link_libraries(tandrel_nas_dialogs PUBLIC tandrel_ui_session tandrel_toolkit tandrel_api
                                                 tandrel_core tandrel_discovery_link Qt6::Widgets)

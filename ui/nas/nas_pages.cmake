# The NAS sheet and its pages.
add_library(tandrel_nas STATIC background_login.cpp nas_page.cpp nas_sheet.cpp reconnect_countdown.cpp)
target_include_directories(tandrel_nas PUBLIC ${PROJECT_SOURCE_DIR})
target_link_libraries(tandrel_nas PUBLIC tandrel_nas_dialogs tandrel_search tandrel_downloads tandrel_rss tandrel_details
                                         tandrel_ui_session tandrel_toolkit tandrel_api
                                         tandrel_core Qt6::Widgets)

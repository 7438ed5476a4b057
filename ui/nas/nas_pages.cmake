# The NAS sheet and its pages.
add_library(tandrel_nas STATIC nas_page.cpp nas_sheet.cpp pending_panel.cpp)
target_include_directories(tandrel_nas PUBLIC ${PROJECT_SOURCE_DIR})
target_link_libraries(tandrel_nas PUBLIC tandrel_nas_dialogs tandrel_downloads tandrel_details
                                         tandrel_ui_session tandrel_toolkit tandrel_api
                                         tandrel_core Qt6::Widgets)

# While a panel library still has its placeholder body, its headers sit next to no source of the
# same name and automoc skips them: their meta-objects are made here until the real bodies land
# (each placeholder goes with its library's real sources).
foreach(placeholder
        "ui/nas/connect_dialogs_stub.cpp|ui/nas/wait_nas_response_dlg.h;ui/nas/dbclick_set_dlg.h;ui/nas/handle_wizard_sheet.h"
        "ui/downloads/downloads_stub.cpp|ui/downloads/torrent_opt_dlg.h;ui/downloads/dl_display_sel_dlg.h"
        "ui/details/details_stub.cpp|ui/details/info_dlg.h")
  string(REPLACE "|" ";" parts "${placeholder}")
  list(GET parts 0 stub)
  list(SUBLIST parts 1 -1 headers)
  if(EXISTS "${PROJECT_SOURCE_DIR}/${stub}")
    list(TRANSFORM headers PREPEND "${PROJECT_SOURCE_DIR}/")
    target_sources(tandrel_nas PRIVATE ${headers})
  endif()
endforeach()

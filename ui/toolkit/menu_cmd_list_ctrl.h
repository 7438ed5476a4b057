#pragma once
// An extended list that forwards its context-menu commands to its owner as posted signals, so
// one window reacts the same way to its toolbar buttons and to its lists' menus.

#include "ui/toolkit/list_ctrl_ext.h"

namespace tandrel {

class CMenuCmdHandleListCtrl : public CListCtrlExt {
    Q_OBJECT

  public:
    explicit CMenuCmdHandleListCtrl(QWidget* parent = nullptr);

    // Handles one context command (32814 Start, 32818 Stop, ...): writes its trace and posts
    // the matching signal. False for a command this list does not forward.
    bool HandleCommand(int commandId);

    // The message a command is forwarded as (msg::kListCmdStart, ...); 0 when none.
    static int MessageForCommand(int commandId);

  signals:
    // All posted: they arrive through the event loop, after the menu has closed.
    void listCmdStart();
    void listCmdStop();
    void listCmdRemove();
    void listCmdDown();
    void listCmdOpen();
    void listCmdDownload();
    void listCmdEdit();
    void listCmdAdd();
    void listCmdDelete();
    void listCmdUp();
    // Every forwarded command once more, by its message number.
    void listCommand(int message);
};

}  // namespace tandrel

/*
 * Turns a context-menu command id into signals of the list. One table pairs each id with its
 * message number, trace text and signal, and both public lookups go through Find. HandleCommand
 * writes the trace at once but queues the signals.
 */
#include "ui/toolkit/menu_cmd_list_ctrl.h"

#include <QMetaObject>

#include "ui/toolkit/messages.h"
#include "ui/toolkit/trace.h"

namespace tandrel {
namespace {

struct Forward {
    int command;
    int message;
    const char* trace;
    void (CMenuCmdHandleListCtrl::*signal)();
};

// A command needs a row here to be forwarded. kRemove and kRemoveDownload share message, trace and
// signal, so a listener cannot tell them apart.
constexpr Forward kForwards[] = {
    {cmd::kStart, msg::kListCmdStart, "[TPDIALOG]Right click Start.",
     &CMenuCmdHandleListCtrl::listCmdStart},
    {cmd::kStop, msg::kListCmdStop, "[TPDIALOG]Right click Stop.",
     &CMenuCmdHandleListCtrl::listCmdStop},
    {cmd::kRemove, msg::kListCmdRemove, "[TPDIALOG]Right click Remove download.",
     &CMenuCmdHandleListCtrl::listCmdRemove},
    {cmd::kRemoveDownload, msg::kListCmdRemove, "[TPDIALOG]Right click Remove download.",
     &CMenuCmdHandleListCtrl::listCmdRemove},
    {cmd::kUp, msg::kListCmdUp, "[TPDIALOG]Right clickR UP", &CMenuCmdHandleListCtrl::listCmdUp},
    {cmd::kDown, msg::kListCmdDown, "[TPDIALOG]Right clickR Down",
     &CMenuCmdHandleListCtrl::listCmdDown},
    {cmd::kOpen, msg::kListCmdOpen, "Right clickR Open", &CMenuCmdHandleListCtrl::listCmdOpen},
    {cmd::kDownload, msg::kListCmdDownload, "Right clickR Download",
     &CMenuCmdHandleListCtrl::listCmdDownload},
    {cmd::kEdit, msg::kListCmdEdit, "Right clickR Edit", &CMenuCmdHandleListCtrl::listCmdEdit},
    {cmd::kAdd, msg::kListCmdAdd, "Right clickR Add", &CMenuCmdHandleListCtrl::listCmdAdd},
    {cmd::kDelete, msg::kListCmdDelete, "Right clickR Delete",
     &CMenuCmdHandleListCtrl::listCmdDelete},
};

const Forward* Find(int commandId) {
    for (const Forward& forward : kForwards) {
        if (forward.command == commandId) return &forward;
    }
    return nullptr;
}

}  // namespace

CMenuCmdHandleListCtrl::CMenuCmdHandleListCtrl(QWidget* parent) : CListCtrlExt(parent) {}

int CMenuCmdHandleListCtrl::MessageForCommand(int commandId) {
    const Forward* forward = Find(commandId);
    return forward ? forward->message : 0;
}

bool CMenuCmdHandleListCtrl::HandleCommand(int commandId) {
    const Forward* forward = Find(commandId);
    if (!forward) return false;
    qCDebug(lcTrace, "%s", forward->trace);
    auto signal = forward->signal;
    int message = forward->message;
    // With this list as the context object, Qt drops the queued call if the list is destroyed
    // first. When it runs, the specific signal comes before the general one: 32814 gives
    // listCmdStart, then listCommand(11040), which is 1024 + 10016.
    QMetaObject::invokeMethod(
        this,
        [this, signal, message] {
            (this->*signal)();
            emit listCommand(message);
        },
        Qt::QueuedConnection);
    return true;
}

}  // namespace tandrel

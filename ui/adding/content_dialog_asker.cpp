/*
 * Runs the content dialog for one upload item, without a parent if the owner widget has been
 * destroyed.
 */
#include "ui/adding/content_dialog_asker.h"

#include "ui/adding/task_content_ask_dlg.h"

namespace tandrel {

bool ContentDialogAsker::AskContents(UploadItem& item, const std::u16string& defaultFolder) {
    CTaskContentAskDlg dialog(owner_.data(), session_, item, false, defaultFolder);
    return dialog.exec() == QDialog::Accepted;
}

}  // namespace tandrel

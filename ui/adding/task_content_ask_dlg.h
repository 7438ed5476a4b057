#pragma once
// The content dialog: which files of a torrent to download, into which folder. For a new torrent
// OK adds the task ("torrent-add", the dialog stays open when the NAS refuses); for a task being
// edited OK keeps the "torrent-set" body (acceptedBody) for the caller to send.

#include "ui/toolkit/base_dlg.h"

#include <string>

class QCheckBox;
class QLabel;
class QLineEdit;
class QPushButton;

namespace tandrel {

class RequestScope;
class CListCtrlExt;
class ContentFileModel;
class NasSession;
struct UploadItem;

class CTaskContentAskDlg : public CBaseDlg {
    Q_OBJECT

  public:
    // `item`: the torrent as the NAS described it (upload, add-url or, for an existing task,
    // torrent-info with the task id and name filled in). `defaultFolder`: where a new torrent
    // goes unless the item names its own folder.
    CTaskContentAskDlg(QWidget* owner, NasSession& session, UploadItem& item, bool existingTask,
                       const std::u16string& defaultFolder = {});

    bool existingTask() const { return existingTask_; }
    QString folder() const;
    // What OK sends or leaves: the torrent-add body for a new torrent, the torrent-set body for
    // an existing task.
    std::u16string ComposeBody() const;
    // The body composed when OK was pressed.
    const std::u16string& acceptedBody() const { return acceptedBody_; }

    // Controls, for tests and the screenshots.
    ContentFileModel& fileModel() const { return *model_; }
    CListCtrlExt* fileList() const { return list_; }
    QLabel* folderLabel() const { return folderLabel_; }
    QLineEdit* folderEdit() const { return folder_; }
    QPushButton* browseButton() const { return browse_; }
    QCheckBox* topOfQueueBox() const { return topOfQueue_; }
    QLabel* nameValue() const { return nameValue_; }
    QLabel* sizeValue() const { return sizeValue_; }
    QPushButton* selectAllButton() const { return selectAll_; }
    QPushButton* deselectAllButton() const { return deselectAll_; }
    QPushButton* okButton() const { return ok_; }

    // A header click: the first on a column sorts it (names A to Z, sizes largest first), the
    // next reverses it.
    void SortBy(int column);
    int sortColumn() const { return sortColumn_; }
    int sortDirection() const { return direction_; }

  public slots:
    void accept() override;

  private:
    void BuildControls();
    void ShowCheckedTotal();
    void ChooseFolder();

    NasSession& session_;
    RequestScope* scope_;  // the requests it makes
    UploadItem& item_;
    const bool existingTask_;
    ContentFileModel* model_ = nullptr;
    int sortColumn_ = -1;
    int direction_ = 1;

    QLabel* folderLabel_ = nullptr;
    QLineEdit* folder_ = nullptr;
    QPushButton* browse_ = nullptr;
    QCheckBox* topOfQueue_ = nullptr;
    QLabel* nameValue_ = nullptr;
    QLabel* sizeValue_ = nullptr;
    QPushButton* selectAll_ = nullptr;
    QPushButton* deselectAll_ = nullptr;
    CListCtrlExt* list_ = nullptr;
    QPushButton* ok_ = nullptr;
    std::u16string acceptedBody_;
};

}  // namespace tandrel

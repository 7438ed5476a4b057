#pragma once
// The question before tasks are removed: the job only, or the job and its data.

#include "ui/toolkit/base_dlg.h"

class QRadioButton;
class QPushButton;

namespace tandrel {

class CRemoveTaskDlg : public CBaseDlg {
    Q_OBJECT

  public:
    explicit CRemoveTaskDlg(QWidget* parent = nullptr);

    // 0: remove the job only; 1: remove the job and delete its data.
    int mode() const;

    QRadioButton* jobOnlyButton() const { return jobOnly_; }
    QRadioButton* withDataButton() const { return withData_; }
    QPushButton* okButton() const { return ok_; }
    QPushButton* cancelButton() const { return cancel_; }

  private:
    QRadioButton* jobOnly_;
    QRadioButton* withData_;
    QPushButton* ok_;
    QPushButton* cancel_;
};

}  // namespace tandrel

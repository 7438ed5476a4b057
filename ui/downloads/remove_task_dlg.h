#pragma once
// The question before tasks are removed: which task (or how many), then the job only, or the
// job and its data.

#include <QStringList>

#include "ui/toolkit/base_dlg.h"

class QLabel;
class QRadioButton;
class QPushButton;

namespace tandrel {

class CRemoveTaskDlg : public CBaseDlg {
    Q_OBJECT

  public:
    // `names`: the whole names of the tasks to remove; one is named (cut in its middle when it
    // is long, whole in the tool tip), several are counted.
    explicit CRemoveTaskDlg(const QStringList& names, QWidget* parent = nullptr);

    // How wide a name in the question may be, in average characters.
    static constexpr int kNameWidthChars = 48;

    // 0: remove the job only; 1: remove the job and delete its data.
    int mode() const;

    QLabel* question() const { return question_; }
    QRadioButton* jobOnlyButton() const { return jobOnly_; }
    QRadioButton* withDataButton() const { return withData_; }
    QPushButton* okButton() const { return ok_; }
    QPushButton* cancelButton() const { return cancel_; }

  private:
    QLabel* question_;
    QRadioButton* jobOnly_;
    QRadioButton* withData_;
    QPushButton* ok_;
    QPushButton* cancel_;
};

}  // namespace tandrel

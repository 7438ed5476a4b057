#pragma once
// Asks for the name of a new RSS filter; Ok only while the name is not empty.

#include <QString>

#include "ui/toolkit/base_dlg.h"

class QLineEdit;
class QPushButton;

namespace tandrel {

class CRssFilterCreateDlg : public CBaseDlg {
    Q_OBJECT

  public:
    explicit CRssFilterCreateDlg(QWidget* parent = nullptr);

    // The name exactly as typed.
    QString name() const;
    QLineEdit* nameEdit() const { return name_; }
    QPushButton* okButton() const { return ok_; }

  private:
    QLineEdit* name_;
    QPushButton* ok_;
};

}  // namespace tandrel

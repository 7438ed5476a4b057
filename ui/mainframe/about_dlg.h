#pragma once
// The about box: the program's name and version with its icon.

#include <QString>

#include "ui/toolkit/base_dlg.h"

class QLabel;

namespace tandrel {

class CAboutDlg : public CBaseDlg {
    Q_OBJECT

  public:
    explicit CAboutDlg(QWidget* parent = nullptr);

    QString versionText() const;

  private:
    QLabel* version_;
};

// A menu text without its mnemonic marker ("&About Tandrel" as a window title).
QString WithoutMnemonic(const QString& text);

}  // namespace tandrel

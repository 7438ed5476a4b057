#pragma once
// Asks before a handed-off torrent is added: any program (a web page's magnet link included)
// can hand an item over, so nothing is added without the user's yes.

#include <QString>

#include "ui/toolkit/base_dlg.h"

class QLabel;
class QPushButton;

namespace tandrel {

class CHandOffConfirmDlg : public CBaseDlg {
    Q_OBJECT

  public:
    CHandOffConfirmDlg(const QString& torrentName, const QString& host, const QString& folder,
                       QWidget* parent = nullptr);

    QString torrentName() const;
    QString host() const;
    QString folder() const;
    QPushButton* addButton() const { return add_; }
    QPushButton* cancelButton() const { return cancel_; }

  private:
    QLabel* name_;
    QLabel* host_;
    QLabel* folder_;
    QPushButton* add_;
    QPushButton* cancel_;
};

}  // namespace tandrel

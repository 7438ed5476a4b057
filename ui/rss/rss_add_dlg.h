#pragma once
// Adds or edits one feed: its name and URL. In edit mode the dialog sends the edit itself and
// stays open when the NAS refuses it; in add mode the caller sends the add.

#include <QString>

#include "ui/toolkit/base_dlg.h"

class QLineEdit;
class QPushButton;

namespace tandrel {

class RequestScope;
class NasSession;

class CRSSAddDlg : public CBaseDlg {
    Q_OBJECT

  public:
    // `feedId` empty: add mode.
    CRSSAddDlg(NasSession& session, int nasIndex, bool add, const QString& feedId,
               const QString& title, const QString& url, QWidget* parent = nullptr);

    QString title() const;
    QString url() const;
    QLineEdit* titleEdit() const { return title_; }
    QLineEdit* urlEdit() const { return url_; }
    QPushButton* okButton() const { return ok_; }
    int nasIndex() const { return nasIndex_; }

  public slots:
    void accept() override;

  private:
    NasSession& session_;
    int nasIndex_;
    QString feedId_;
    RequestScope* scope_;  // the requests it makes
    QLineEdit* title_;
    QLineEdit* url_;
    QPushButton* ok_;
};

}  // namespace tandrel

#pragma once
// The modal progress window that runs a login (or waits for a search) on a worker thread while a
// marquee bar moves. The user cannot close it; it always ends with OK and callers read the
// outcome from the session.

#include <QString>

#include "ui/toolkit/base_dlg.h"

namespace tandrel {

class NasSession;

class CWaitNASResponseDlg : public CBaseDlg {
    Q_OBJECT

  public:
    enum Mode { kLogin = 1, kSearchWait = 20, kSearchWaitAgain = 23 };

    // `text`: the host (login) or the keyword (search waits), shown in the title.
    CWaitNASResponseDlg(NasSession& session, int mode, const QString& text,
                        QWidget* parent = nullptr);
    ~CWaitNASResponseDlg() override;

    // Runs modally until the work is done; always QDialog::Accepted.
    int exec() override;

  private:
    NasSession& session_;
    int mode_;
    QString text_;
};

}  // namespace tandrel

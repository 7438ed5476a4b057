#pragma once
// Asks whether to trust one NAS whose HTTPS certificate no trusted authority issued, showing the
// certificate's fingerprint so the user can compare it with the one the NAS itself displays.

#include <QString>

#include "api/transport/http_transfer.h"
#include "ui/toolkit/base_dlg.h"

class QLineEdit;
class QPushButton;

namespace tandrel {

class CCertTrustDlg : public CBaseDlg {
    Q_OBJECT

  public:
    CCertTrustDlg(const PeerCertificate& certificate, const QString& host,
                  QWidget* parent = nullptr);

    // Runs the question modally; true when the user trusts this NAS.
    static bool Ask(const PeerCertificate& certificate, const QString& host, QWidget* owner);

    // The controls, for tests that drive the window.
    QLineEdit* fingerprintField() const { return fingerprint_; }
    QPushButton* trustButton() const { return trust_; }
    QPushButton* cancelButton() const { return cancel_; }

  private:
    QLineEdit* fingerprint_ = nullptr;
    QPushButton* trust_ = nullptr;
    QPushButton* cancel_ = nullptr;
};

}  // namespace tandrel

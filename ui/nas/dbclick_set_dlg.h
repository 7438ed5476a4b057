#pragma once
// Chooses the NAS that receives double-clicked .torrent files.

#include <QString>
#include <QStringList>

#include "ui/toolkit/base_dlg.h"

class QComboBox;
class QPushButton;

namespace tandrel {

class CDBClickSetDlg : public CBaseDlg {
    Q_OBJECT

  public:
    // `hosts`: the hosts of the NAS pages in page order (repeats are listed once).
    CDBClickSetDlg(const QString& binding, const QStringList& hosts, QWidget* parent = nullptr);
    ~CDBClickSetDlg() override;

    // The binding after the dialog closed: what OK or Apply took, else the one it opened with.
    QString binding() const { return binding_; }

    // The controls, for tests that drive the window.
    QComboBox* hostList() const { return hosts_; }
    QPushButton* okButton() const { return ok_; }
    QPushButton* cancelButton() const { return cancel_; }
    QPushButton* applyButton() const { return apply_; }

  private:
    void OnApply();
    void OnOk();

    QString binding_;
    QComboBox* hosts_ = nullptr;
    QPushButton* ok_ = nullptr;
    QPushButton* cancel_ = nullptr;
    QPushButton* apply_ = nullptr;
};

}  // namespace tandrel

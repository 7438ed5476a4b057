#pragma once
// Chooses the NAS that receives double-clicked .torrent files.

#include <QString>
#include <QStringList>

#include "ui/toolkit/base_dlg.h"

namespace tandrel {

class CDBClickSetDlg : public CBaseDlg {
    Q_OBJECT

  public:
    // `hosts`: the hosts of the NAS pages in page order (repeats are listed once).
    CDBClickSetDlg(const QString& binding, const QStringList& hosts, QWidget* parent = nullptr);
    ~CDBClickSetDlg() override;

    // The binding after the dialog closed: what OK or Apply took, else the one it opened with.
    QString binding() const { return binding_; }

  private:
    QString binding_;
};

}  // namespace tandrel

#pragma once
// Asks for a new folder's name and creates it on the NAS under the parent it was opened for.
// OK is offered only for a name that is not empty; what else a name may hold is the NAS's call.

#include <QString>

#include "ui/toolkit/base_dlg.h"

class QLineEdit;
class QPushButton;

namespace tandrel {

class RequestScope;
class NasSession;

class CCreateFolderDlg : public CBaseDlg {
    Q_OBJECT

  public:
    // `parentPath`: the parent folder with its leading "/".
    CCreateFolderDlg(NasSession& session, const QString& parentPath, QWidget* parent = nullptr);

    QString name() const;
    QLineEdit* nameEdit() const { return name_; }
    QPushButton* okButton() const { return ok_; }
    // The user gave up waiting for the NAS: the folder may exist all the same.
    bool createCancelled() const { return createCancelled_; }

  public slots:
    // Creates the folder; stays open after a refusal while the NAS is connected.
    void accept() override;

  private:
    NasSession& session_;
    RequestScope* scope_;  // the requests it makes
    QString parentPath_;
    QLineEdit* name_ = nullptr;
    QPushButton* ok_ = nullptr;
    bool createCancelled_ = false;
};

}  // namespace tandrel

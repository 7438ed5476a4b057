#pragma once
// The NAS folder chooser: the share folders as a tree read from the NAS, a Create button for a
// new sub-folder, and OK with the chosen folder's path ("/Download/Movies"). It always opens on
// the share folders, whatever the caller's field holds.

#include <QString>

#include "ui/toolkit/base_dlg.h"

class QPushButton;

namespace tandrel {

class NasSession;
class CTreeFileExplorer;

class CSelectFolderDlg : public CBaseDlg {
    Q_OBJECT

  public:
    explicit CSelectFolderDlg(NasSession& session, QWidget* parent = nullptr);

    // Reads the share folders; exec() does it first.
    void Load();
    int exec() override;

    // The chosen folder after OK; empty otherwise.
    QString resultPath() const { return resultPath_; }

    CTreeFileExplorer* tree() const { return tree_; }
    QPushButton* createButton() const { return create_; }
    QPushButton* okButton() const { return ok_; }

    // Asks for a name and creates the folder under the current item.
    void CreateFolder();

  public slots:
    void accept() override;

  private:
    void OnSelectionChanged();

    NasSession& session_;
    CTreeFileExplorer* tree_ = nullptr;
    QPushButton* create_ = nullptr;
    QPushButton* ok_ = nullptr;
    QString resultPath_;
    bool loaded_ = false;
};

// Opens the chooser; the chosen path, or nothing when the user cancelled.
bool ChooseNasFolder(NasSession& session, QWidget* owner, QString* path);

}  // namespace tandrel

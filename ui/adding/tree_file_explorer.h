#pragma once
// The NAS's share folders as a tree, read one level at a time: the top level when the chooser
// opens, an item's sub-folders on every press of its expand button. Children are only added,
// never removed, so a folder made in this chooser is never listed twice.

#include <QIcon>

#include "ui/adding/base_tree_ctrl.h"

namespace tandrel {

class RequestScope;
class NasSession;

class CTreeFileExplorer : public CBaseTreeCtrl {
    Q_OBJECT

  public:
    static constexpr const char16_t* kShareFoldersNode = u"share_folders";

    explicit CTreeFileExplorer(QWidget* parent = nullptr);

    void SetSession(NasSession* session);
    // Fills the top level; the first share becomes the current item, selected. A failure leaves the
    // tree empty and says nothing.
    void LoadShareFolders();
    // Asks the NAS for the item's sub-folders and merges them in; error 287 when it cannot.
    bool LoadChildren(QTreeWidgetItem* item);
    // Reads the item's folders again and selects the one named `select` when the NAS lists it.
    void ReloadChildren(QTreeWidgetItem* item, const QString& select);
    // Appends a folder just created under `parent` (the top level when null) and makes it the
    // chosen one.
    QTreeWidgetItem* AddChildFolder(QTreeWidgetItem* parent, const QString& name);

  signals:
    // A level was asked for (the node text sent), for tests and diagnostics.
    void levelRequested(const QString& node);

  protected:
    void mousePressEvent(QMouseEvent* event) override;

  private:
    bool OnExpandButton(const QModelIndex& index, const QPoint& position) const;
    QTreeWidgetItem* NewFolderItem(const QString& name) const;
    void MakeCurrentQuietly(QTreeWidgetItem* item);
    void OnExpanded(QTreeWidgetItem* item);

    NasSession* session_ = nullptr;
    RequestScope* scope_ = nullptr;  // the requests of session_
    QIcon folderIcon_;
    // The item whose expand button was pressed: the NAS has been asked already, and the
    // expansion the press causes (on press or on release, by style) must not ask again.
    QTreeWidgetItem* pressLoaded_ = nullptr;
    bool quiet_ = false;  // expansions made by code read nothing
};

}  // namespace tandrel

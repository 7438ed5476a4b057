/*
 * Shows the folders of the NAS as a tree and reads each level only when it is asked for. A read is
 * a request run through the scope, after which the answer is copied from the session's folder
 * records and merged into the tree. Opening a folder by mouse reads it during the press, and by
 * keyboard when the expansion arrives. Two pieces of state keep one action from reading twice:
 * pressLoaded_ marks the item a press has read, and quiet_ silences expansions the code causes
 * itself. SetSession() has to come before any loading.
 */
#include "ui/adding/tree_file_explorer.h"

#include <QMouseEvent>
#include <QStyle>

#include "api/families/folder_records.h"
#include "api/session/nas_session.h"
#include "ui/app/ornell_app.h"
#include "ui/session/request_scope.h"
#include "ui/toolkit/ui_text.h"

namespace tandrel {
namespace {

constexpr int kTextFolderListFailed = 287;

}  // namespace

CTreeFileExplorer::CTreeFileExplorer(QWidget* parent) : CBaseTreeCtrl(parent) {
    folderIcon_ =
        QIcon::fromTheme(QStringLiteral("folder"), style()->standardIcon(QStyle::SP_DirIcon));
    // Expanding from the keyboard reads the level too; the mouse's expand button has read it
    // already when the expansion it causes arrives.
    connect(this, &QTreeWidget::itemExpanded, this, &CTreeFileExplorer::OnExpanded);
}

void CTreeFileExplorer::SetSession(NasSession* session) {
    // Session and scope change together, so the methods that test session_ may use scope_ without
    // a test of its own. A null session leaves the tree unable to load.
    delete scope_;
    scope_ = session ? new RequestScope(*session, this) : nullptr;
    session_ = session;
}

QTreeWidgetItem* CTreeFileExplorer::NewFolderItem(const QString& name) const {
    // The item belongs to no tree yet; the caller has to add it to one.
    auto* item = new QTreeWidgetItem(QStringList{name});
    item->setIcon(0, folderIcon_);
    return item;
}

// Expects an empty tree, because shares are appended without comparing names. A failed read shows
// no message here and adds no rows.
void CTreeFileExplorer::LoadShareFolders() {
    if (!session_) return;
    emit levelRequested(QString::fromUtf16(kShareFoldersNode));
    const ScopedRun read =
        scope_->Run(RequestKind::GetTree, args::FolderNode{kShareFoldersNode}, nullptr, false);
    if (read.gone) return;
    if (read) {
        const FolderState state = session_->records().folders().Copy();
        for (const FolderNode& folder : state.folders) {
            QTreeWidgetItem* item = NewFolderItem(QString::fromStdU16String(folder.name));
            // Whether a share has sub-folders is not known yet, so it gets an expand button for
            // now. LoadChildren() takes that away when the level turns out empty.
            SetHasChildren(item, true);
            addTopLevelItem(item);
        }
    }
    if (topLevelItemCount() > 0) SetCurrentItem(topLevelItem(0));
}

// True means the level was read, even if it is empty; false covers no session, an empty path, a
// cancelled read and a failed one. Only the last shows a message.
bool CTreeFileExplorer::LoadChildren(QTreeWidgetItem* item) {
    const QString path = ItemPath(item, QStringLiteral("/"), true);
    if (!session_ || !item || path.isEmpty()) return false;
    emit levelRequested(path);
    const ScopedRun read =
        scope_->Run(RequestKind::GetTree, args::FolderNode{path.toStdU16String()}, nullptr, false);
    if (read.gone || read.cancelled) return false;
    if (!read) {
        if (COrnellApp* app = COrnellApp::instance()) {
            app->ShowMessage(kTextFolderListFailed, UiText(kTextFolderListFailed),
                             AppMessage::Icon::kError, UiText(text_id::kAppTitle), window());
        }
        return false;
    }
    const FolderState state = session_->records().folders().Copy();
    if (state.folders.empty()) {
        SetHasChildren(item, false);
        return true;
    }
    for (const FolderNode& folder : state.folders) {
        const QString name = QString::fromStdU16String(folder.name);
        // Rows already there are kept, with whatever was loaded below them. With A and B present
        // and A, B and C in the answer, only C is added.
        if (HasChildNamed(item, name)) continue;
        QTreeWidgetItem* child = NewFolderItem(name);
        SetHasChildren(child, true);
        item->addChild(child);
    }
    return true;
}

void CTreeFileExplorer::ReloadChildren(QTreeWidgetItem* item, const QString& select) {
    if (!item || !LoadChildren(item)) return;
    for (int i = 0; i < item->childCount(); ++i) {
        QTreeWidgetItem* child = item->child(i);
        // The match is exact. If the folder is not there, the current item stays as it was.
        if (child->text(0) != select) continue;
        MakeCurrentQuietly(child);
        return;
    }
}

QTreeWidgetItem* CTreeFileExplorer::AddChildFolder(QTreeWidgetItem* parent, const QString& name) {
    QTreeWidgetItem* child = NewFolderItem(name);
    if (parent) {
        parent->addChild(child);
        // An earlier read may have found the parent empty and removed its expand button.
        SetHasChildren(parent, true);
    } else {
        addTopLevelItem(child);
    }
    MakeCurrentQuietly(child);
    setFocus();
    return child;
}

void CTreeFileExplorer::MakeCurrentQuietly(QTreeWidgetItem* item) {
    // Making it current opens its parents to show it; that is no press on a parent's button, and
    // no parent is read again.
    const bool wasQuiet = quiet_;
    // The old value is put back afterwards rather than false, so a nested call does not end the
    // silence of the outer one.
    quiet_ = true;
    SetCurrentItem(item);
    quiet_ = wasQuiet;
}

bool CTreeFileExplorer::OnExpandButton(const QModelIndex& index, const QPoint& position) const {
    // The button sits in the indentation just left of the item's own rectangle.
    const QRect cell = visualRect(index);
    const int left = isRightToLeft() ? cell.right() : cell.left();
    const int distance = isRightToLeft() ? position.x() - left : left - position.x();
    // With an indentation of 20 and an item starting at x = 40, positions 20 to 39 are on the
    // button, while 40 is the item and 19 belongs to the level above. Right-to-left layouts mirror
    // this.
    return distance > 0 && distance <= indentation();
}

void CTreeFileExplorer::mousePressEvent(QMouseEvent* event) {
    const QPoint position = event->position().toPoint();
    QTreeWidgetItem* item = itemAt(position);
    // A folder found empty may never expand, which would leave the mark behind. Clearing it on
    // each press keeps it from swallowing a later expansion.
    pressLoaded_ = nullptr;
    const bool onButton =
        item && event->button() == Qt::LeftButton && OnExpandButton(indexFromItem(item), position);
    if (onButton) {
        const bool willExpand = !item->isExpanded();
        // Runs before the base class handles the press, so the children are in place when the item
        // opens. Closing a folder by its button reads it again too.
        LoadChildren(item);
        // Set even when the read failed, so the expansion that follows does not repeat the request
        // and its message.
        if (willExpand) pressLoaded_ = item;
    }
    CBaseTreeCtrl::mousePressEvent(event);
    // A press on the item itself made it current already. One on its button does too, once the
    // press has been handled where it happened (making it current may scroll the tree).
    if (onButton) MakeCurrentQuietly(item);
}

void CTreeFileExplorer::OnExpanded(QTreeWidgetItem* item) {
    if (quiet_) return;
    if (item == pressLoaded_) {
        // The mark counts for one expansion; opening the same folder again from the keyboard reads
        // it anew.
        pressLoaded_ = nullptr;
        return;
    }
    LoadChildren(item);
}

}  // namespace tandrel

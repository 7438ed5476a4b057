#include "ui/adding/tree_file_explorer.h"

#include <QMouseEvent>
#include <QStyle>

#include "api/families/folder_records.h"
#include "api/session/nas_session.h"
#include "ui/app/ornell_app.h"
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

QTreeWidgetItem* CTreeFileExplorer::NewFolderItem(const QString& name) const {
    auto* item = new QTreeWidgetItem(QStringList{name});
    item->setIcon(0, folderIcon_);
    return item;
}

void CTreeFileExplorer::LoadShareFolders() {
    if (!session_) return;
    emit levelRequested(QString::fromUtf16(kShareFoldersNode));
    if (session_->RunRequest(RequestKind::GetTree, args::FolderNode{kShareFoldersNode}, nullptr,
                             false)) {
        const FolderState state = session_->records().folders().Copy();
        for (const FolderNode& folder : state.folders) {
            QTreeWidgetItem* item = NewFolderItem(QString::fromStdU16String(folder.name));
            SetHasChildren(item, true);
            addTopLevelItem(item);
        }
    }
    if (topLevelItemCount() > 0) SetCurrentItem(topLevelItem(0));
}

bool CTreeFileExplorer::LoadChildren(QTreeWidgetItem* item) {
    const QString path = ItemPath(item, QStringLiteral("/"), true);
    if (!session_ || !item || path.isEmpty()) return false;
    emit levelRequested(path);
    const RunResult read = session_->RunRequest(
        RequestKind::GetTree, args::FolderNode{path.toStdU16String()}, nullptr, false);
    if (read.cancelled) return false;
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
        if (child->text(0) != select) continue;
        const bool wasQuiet = quiet_;
        quiet_ = true;
        SetCurrentItem(child);
        setCurrentItem(child);
        quiet_ = wasQuiet;
        return;
    }
}

QTreeWidgetItem* CTreeFileExplorer::AddChildFolder(const QString& name) {
    QTreeWidgetItem* parent = CurrentItem();
    QTreeWidgetItem* child = NewFolderItem(name);
    if (parent) {
        parent->addChild(child);
        SetHasChildren(parent, true);
    } else {
        addTopLevelItem(child);
    }
    SetCurrentItem(child);
    // Selecting it opens its parent to show it; that is no press on the parent's button, and the
    // parent is not read again.
    const bool wasQuiet = quiet_;
    quiet_ = true;
    setCurrentItem(child);
    quiet_ = wasQuiet;
    setFocus();
    return child;
}

bool CTreeFileExplorer::OnExpandButton(const QModelIndex& index, const QPoint& position) const {
    // The button sits in the indentation just left of the item's own rectangle.
    const QRect cell = visualRect(index);
    const int left = isRightToLeft() ? cell.right() : cell.left();
    const int distance = isRightToLeft() ? position.x() - left : left - position.x();
    return distance > 0 && distance <= indentation();
}

void CTreeFileExplorer::mousePressEvent(QMouseEvent* event) {
    const QPoint position = event->position().toPoint();
    QTreeWidgetItem* item = itemAt(position);
    pressLoaded_ = nullptr;
    if (item && event->button() == Qt::LeftButton) {
        SetCurrentItem(item);
        if (OnExpandButton(indexFromItem(item), position)) {
            const bool willExpand = !item->isExpanded();
            LoadChildren(item);
            if (willExpand) pressLoaded_ = item;
        }
    }
    CBaseTreeCtrl::mousePressEvent(event);
}

void CTreeFileExplorer::OnExpanded(QTreeWidgetItem* item) {
    if (quiet_) return;
    if (item == pressLoaded_) {
        pressLoaded_ = nullptr;
        return;
    }
    LoadChildren(item);
}

}  // namespace tandrel

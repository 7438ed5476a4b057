/*
 * Marks one item of the tree by giving it colours of its own, and offers static helpers that read
 * paths and child names from items. SetCurrentItem moves the mark, clearing the old item before
 * colouring the new one. Passing null just removes the mark.
 */
#include "ui/adding/base_tree_ctrl.h"

#include <QStringList>

namespace tandrel {

CBaseTreeCtrl::CBaseTreeCtrl(QWidget* parent) : QTreeWidget(parent) {
    setHeaderHidden(true);
    setRootIsDecorated(true);
}

QString CBaseTreeCtrl::ItemPath(const QTreeWidgetItem* item, const QString& separator,
                                bool leading) {
    QStringList parts;
    // Walks up to the top and prepends each text, so with "/" an item c under b under a gives
    // "a/b/c", or "/a/b/c" when leading.
    for (const QTreeWidgetItem* at = item; at != nullptr; at = at->parent()) {
        parts.prepend(at->text(0));
    }
    const QString joined = parts.join(separator);
    return leading ? separator + joined : joined;
}

bool CBaseTreeCtrl::HasChildNamed(const QTreeWidgetItem* item, const QString& text) {
    if (!item) return false;
    for (int i = 0; i < item->childCount(); ++i) {
        if (item->child(i)->text(0) == text) return true;
    }
    return false;
}

void CBaseTreeCtrl::SetHasChildren(QTreeWidgetItem* item, bool hasChildren) {
    if (!item) return;
    item->setChildIndicatorPolicy(hasChildren ? QTreeWidgetItem::ShowIndicator
                                              : QTreeWidgetItem::DontShowIndicator);
}

void CBaseTreeCtrl::SetCurrentItem(QTreeWidgetItem* item) {
    if (current_ == item) return;
    if (current_) Mark(current_, false);
    current_ = item;
    if (current_) Mark(current_, true);
}

void CBaseTreeCtrl::Mark(QTreeWidgetItem* item, bool marked) {
    if (marked) {
        // The Inactive group gives the colours of a selection without focus.
        item->setBackground(0, palette().brush(QPalette::Inactive, QPalette::Highlight));
        item->setForeground(0, palette().brush(QPalette::Inactive, QPalette::HighlightedText));
    } else {
        // Empty values remove the item's own colours, so the tree's normal ones show again.
        item->setData(0, Qt::BackgroundRole, QVariant());
        item->setData(0, Qt::ForegroundRole, QVariant());
    }
}

}  // namespace tandrel
